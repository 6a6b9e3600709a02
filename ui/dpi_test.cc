#include "dpi.h"

#include <gtest/gtest.h>

#include <string>


namespace ui {
namespace {

/// A setting of the manifest the process started with, as the system reads it; "" when it is missing.
std::wstring ManifestSetting(const wchar_t* name_space, const wchar_t* name) {
  using Query = BOOL(WINAPI*)(DWORD, HANDLE, PCWSTR, PCWSTR, PWSTR, SIZE_T, SIZE_T*);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryActCtxSettingsW")));
  if (!query) return L"(no QueryActCtxSettingsW)";
  wchar_t value[256] = L"";
  SIZE_T written = 0;
  if (!query(0, nullptr, name_space, name, value, 256, &written)) return L"";
  return value;
}

// The test program carries the manifest of lumarix.exe. A setting in the wrong namespace is passed over in
// silence by the system, so each is read back as the system reads it.
TEST(Manifest, DeclaresAwarenessOfEachMonitorsDpiWhereTheSystemLooksForIt) {
  constexpr wchar_t k2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
  constexpr wchar_t k2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
  EXPECT_EQ(ManifestSetting(k2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(ManifestSetting(k2005, L"dpiAware"), L"true/pm");
  EXPECT_EQ(ManifestSetting(k2016, L"longPathAware"), L"true");
}

}  // namespace
}  // namespace ui
