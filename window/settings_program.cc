// The settings of the running program, named after its own file. Kept apart from settings.cc so that
// code handing in another program's paths does not need the start-up facts. The start-up facts and the
// registry access are both UTF-8.
#include "app_info.h"
#include "settings.h"

namespace {

RegistrationPaths RunningProgram() { return RegistrationPaths{ExeFolder, ExeBaseName}; }

}  // namespace

void LoadSettings(SettingsHost& host) { LoadSettings(host, RunningProgram()); }

void SaveSettings(SettingsHost& host) { SaveSettings(host, RunningProgram()); }
