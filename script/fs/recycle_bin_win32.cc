#include "recycle_bin.h"

#include <windows.h>
#include <shellapi.h>

#include <iterator>

#include "../../lib/system_function.h"

namespace {

// A REG_DWORD value, or nothing when it is missing or of another type.
bool ReadNumber(HKEY root, const std::wstring& key, const wchar_t* name, DWORD& value) {
  DWORD size = sizeof value;
  return RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

// The volume's GUID as the per-volume settings are keyed, "{...}", or empty when the system has none for it.
std::wstring VolumeGuid(const std::wstring& root) {
  wchar_t name[64] = {};
  if (!GetVolumeNameForVolumeMountPointW(root.c_str(), name, static_cast<DWORD>(std::size(name)))) return {};
  const std::wstring volume = name;  // "\\?\Volume{...}\"
  const size_t open = volume.find(L'{'), close = volume.find(L'}');
  if (open == std::wstring::npos || close == std::wstring::npos || close < open) return {};
  return volume.substr(open, close - open + 1);
}

bool Answers(const std::wstring& root) { return RecycleBinItems(root) >= 0; }

}  // namespace

RecycleBinSettings ReadRecycleBinSettings(const std::wstring& root) {
  RecycleBinSettings settings;
  // Removable and network volumes have no Recycle Bin: the shell deletes outright there. A fixed one whose
  // bin does not answer (under Wine, a trash folder it cannot reach) would too.
  settings.answers = GetDriveTypeW(root.c_str()) == DRIVE_FIXED && Answers(root);
  DWORD value = 0;
  const wchar_t* policies = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    if (ReadNumber(hive, policies, L"NoRecycleFiles", value) && value != 0) settings.keeps_nothing = true;
  const std::wstring guid = VolumeGuid(root);
  if (guid.empty()) return settings;
  const std::wstring volume = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket\\Volume\\" + guid;
  if (ReadNumber(HKEY_CURRENT_USER, volume, L"NukeOnDelete", value) && value != 0) settings.keeps_nothing = true;
  if (ReadNumber(HKEY_CURRENT_USER, volume, L"MaxCapacity", value)) {
    settings.limited = true;
    settings.largest = static_cast<uint64_t>(value) << 20;
  }
  return settings;
}

int64_t RecycleBinItems(const std::wstring& root) {
  // shell32 loads only for a prune (SystemFunction): every other run starts without it.
  static const auto query = SystemFunction<decltype(&SHQueryRecycleBinW)>("shell32.dll", "SHQueryRecycleBinW");
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  if (!query || query(root.c_str(), &info) != S_OK) return -1;
  return info.i64NumItems;
}
