// The settings of the running program, named after its own file. Kept apart from settings.cc so that
// code handing in another program's paths does not need the start-up facts.
#include "app_info.h"
#include "settings.h"

void LoadSettings(SettingsHost& host) { LoadSettings(host, RegistrationPaths{ExeFolder, ExeBaseName}); }

void SaveSettings(SettingsHost& host) { SaveSettings(host, RegistrationPaths{ExeFolder, ExeBaseName}); }
