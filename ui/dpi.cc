#include "dpi.h"

#include <initializer_list>

#include "gdi.h"
#include "system_function.h"

namespace ui {
namespace {

// The awareness contexts of SetProcessDpiAwarenessContext (Windows 10 1607 and 1703), by value, so that
// no header of a particular system version is needed.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
// PROCESS_PER_MONITOR_DPI_AWARE of SetProcessDpiAwareness (Windows 8.1).
constexpr int kProcessPerMonitorDpiAware = 2;

}  // namespace

void DeclareDpiAwareness() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  static const auto set_context = SystemFunction<SetContext>("user32.dll", "SetProcessDpiAwarenessContext");
  if (set_context) {
    // Refused with "access denied" when the awareness is set already (by the manifest); a context the
    // system does not know is refused as an invalid parameter, and the next one is tried.
    for (HANDLE context : {kPerMonitorAwareV2, kPerMonitorAware}) {
      if (set_context(context) || GetLastError() == ERROR_ACCESS_DENIED) return;
    }
  }
  using SetAwareness = HRESULT(WINAPI*)(int);
  if (const auto set_awareness = SystemFunction<SetAwareness>("shcore.dll", "SetProcessDpiAwareness")) {
    const HRESULT result = set_awareness(kProcessPerMonitorDpiAware);
    if (SUCCEEDED(result) || result == E_ACCESSDENIED) return;
  }
  using SetAware = BOOL(WINAPI*)();
  if (const auto set_aware = SystemFunction<SetAware>("user32.dll", "SetProcessDPIAware")) set_aware();
}

int WindowDpi(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto get_dpi = SystemFunction<GetDpi>("user32.dll", "GetDpiForWindow");
  if (get_dpi && window) {
    if (const UINT dpi = get_dpi(window)) return static_cast<int>(dpi);
  }
  WindowDc dc(window);
  const int dpi = GetDeviceCaps(dc.get(), LOGPIXELSY);
  return dpi > 0 ? dpi : 96;
}

LOGFONTW MessageBoxFont(int dpi) {
  using ParametersForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto for_dpi = SystemFunction<ParametersForDpi>("user32.dll", "SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  const bool read = for_dpi ? for_dpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi) != FALSE
                            : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) != FALSE;
  if (!read) GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(metrics.lfMessageFont), &metrics.lfMessageFont);
  return metrics.lfMessageFont;
}

}  // namespace ui
