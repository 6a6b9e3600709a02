#pragma once
#include <string>

/// What the stored settings read and write in the main window: its top and left edge and the texts (UTF-8)
/// of the folder and script edit boxes.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  virtual int WindowTop() = 0;
  virtual int WindowLeft() = 0;
  virtual void SetWindowTop(int top) = 0;
  virtual void SetWindowLeft(int left) = 0;
  virtual std::string FolderText() = 0;
  virtual void SetFolderText(const std::string& text) = 0;
  virtual std::string ConfigText() = 0;
  virtual void SetConfigText(const std::string& text) = 0;
};

/// Where the program file lies (UTF-8): the settings key is named after its base name, and the registered
/// open command starts "<exe_folder><exe_base_name>.exe".
struct RegistrationPaths {
  std::string exe_folder;     // ends in a backslash
  std::string exe_base_name;
};

/// Restores "WinTop", "WinLeft", "Folder" and "Config" from HKEY_CURRENT_USER\Software\Quendalith\<base
/// name> into the host, each only when stored, then registers the ".lumarix" file type under
/// HKEY_CLASSES_ROOT. A key that cannot be opened is skipped silently; a value of the wrong type raises a
/// RegistryError, which ends the load there (the file type is then not registered on this start).
void LoadSettings(SettingsHost& host);

/// The same for the program described by `program` rather than the running one (ExeFolder, ExeBaseName).
void LoadSettings(SettingsHost& host, const RegistrationPaths& program);

/// Writes all four values from the host. Nothing is saved when the key cannot be opened; a failed write
/// raises a RegistryError.
void SaveSettings(SettingsHost& host);

/// The same for the program described by `program` rather than the running one.
void SaveSettings(SettingsHost& host, const RegistrationPaths& program);
