/*
 * Shows the system's open-file dialog and moves it to the place DialogOrigin computes on the
 * owner's monitor. Execute copies FileName into a fixed buffer, hands the owner's window to the
 * hook through lCustData, and writes FileName back only on success. The hook stores that window
 * when it is initialised and reads it again once the dialog is set up.
 */
#include "open_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include "../lib/wide.h"
#include "form.h"
#include "geometry.h"
#include "system_function.h"

namespace ui {
namespace {

/// Hook of the dialog: once it has set itself up, it is moved to the place of the owner's monitor.
UINT_PTR CALLBACK PlaceDialog(HWND hook, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lparam);
    SetWindowLongPtrW(hook, DWLP_USER, static_cast<LONG_PTR>(ofn->lCustData));
    return 0;
  }
  // By this notification the system has finished arranging the dialog's controls, so its size can
  // be measured for centring.
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == CDN_INITDONE) {
    // An explorer-style hook receives a child window of the dialog, so the window to move is its
    // parent.
    HWND dialog = GetParent(hook);
    HWND owner = reinterpret_cast<HWND>(GetWindowLongPtrW(hook, DWLP_USER));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT r;
    GetWindowRect(dialog, &r);
    const RECT& m = monitor.rcMonitor;
    Point at = DialogOrigin({m.left, m.top, m.right, m.bottom}, {r.right - r.left, r.bottom - r.top});
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

}  // namespace

OpenDialog::OpenDialog(Form& owner, const std::string& filter) : owner_(owner), filter_(Utf8ToWide(filter)) {
  for (wchar_t& c : filter_)
    if (c == L'|') c = L'\0';
  // The filter is a list of NUL-terminated strings closed by an empty one: "Text|*.txt" becomes
  // Text, NUL, *.txt, NUL, NUL.
  filter_.append(2, L'\0');
}

bool OpenDialog::Execute() {
  // One more than the buffer size, so that a name of exactly kBufferSize characters still has its NUL.
  wchar_t buffer[kBufferSize + 1] = {};
  Utf8ToWide(FileName).copy(buffer, kBufferSize);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner_.Handle();
  ofn.lpstrFilter = filter_.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = kBufferSize;
  ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
  ofn.lpfnHook = &PlaceDialog;
  ofn.lCustData = reinterpret_cast<LPARAM>(owner_.Handle());
  static const auto get_open_file_name =
      SystemFunction<BOOL(WINAPI*)(OPENFILENAMEW*)>("comdlg32.dll", "GetOpenFileNameW");
  // A function that could not be found is reported just like a cancelled dialog.
  if (!get_open_file_name || !get_open_file_name(&ofn)) return false;
  FileName = WideToUtf8(buffer);
  return true;
}

}  // namespace ui
