#include "settings.h"

#include <vector>

#include "registry.h"

namespace {

std::string SettingsKeyPath(const RegistrationPaths& program) {
  return "\\Software\\Quendalith\\" + program.exe_base_name;
}

/// The command the shell runs to open a copy script: the program path and the script path, each in
/// double quotes, so that blanks in either survive.
std::string OpenCommand(const RegistrationPaths& program) {
  return "\"" + program.exe_folder + program.exe_base_name + ".exe\" \"%1\"";
}

struct RegistryEntry {
  const char* name;  // "" is the key's default value
  std::string data;
};

/// Makes ".lumarix" files open with this program. Each key is written on its own, so a key that cannot be
/// created costs only its own values.
void RegisterFileType(const RegistrationPaths& program) {
  struct Step {
    const char* key;
    std::vector<RegistryEntry> values;
  };
  const Step steps[] = {
      {"\\MIME\\Database\\Content Type\\application/x-lumarix", {{"Extension", ".lumarix"}}},
      {"\\.lumarix", {{"", "Lumarix-Config.1"}, {"Content Type", "application/x-lumarix"}}},
      {"\\Lumarix-Config.1", {{"", "Lumarix configuration file"}}},
      {"\\Lumarix-Config.1\\shell\\open\\command", {{"", OpenCommand(program)}}},
  };
  RegistryAccess registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  for (const Step& step : steps) {
    if (!registry.OpenKey(step.key, true)) continue;
    for (const RegistryEntry& value : step.values) registry.WriteString(value.name, value.data);
    registry.CloseKey();
  }
}

}  // namespace

void LoadSettings(SettingsHost& host, const RegistrationPaths& program) {
  {
    // A read error leaves this block by exception: the key closes with the access object, and the file
    // type is not registered on this start.
    RegistryAccess registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(SettingsKeyPath(program), true)) {
      if (registry.ValueExists("WinTop")) host.SetWindowTop(registry.ReadInteger("WinTop"));
      if (registry.ValueExists("WinLeft")) host.SetWindowLeft(registry.ReadInteger("WinLeft"));
      if (registry.ValueExists("Folder")) host.SetFolderText(registry.ReadString("Folder"));
      if (registry.ValueExists("Config")) host.SetConfigText(registry.ReadString("Config"));
      registry.CloseKey();
    }
  }
  RegisterFileType(program);
}

void SaveSettings(SettingsHost& host, const RegistrationPaths& program) {
  RegistryAccess registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKey(SettingsKeyPath(program), true)) return;
  registry.WriteInteger("WinTop", host.WindowTop());
  registry.WriteInteger("WinLeft", host.WindowLeft());
  registry.WriteString("Folder", host.FolderText());
  registry.WriteString("Config", host.ConfigText());
  registry.CloseKey();
}
