// The settings of the running program, named after its own file. Kept apart from settings.cc so that
// code handing in another program's paths does not need the start-up facts. The start-up facts are in the
// code page; the registry access takes UTF-8.
#include "ansi.h"
#include "app_info.h"
#include "settings.h"

namespace {

RegistrationPaths RunningProgram() { return RegistrationPaths{AnsiToUtf8(ExeFolder), AnsiToUtf8(ExeBaseName)}; }

}  // namespace

void LoadSettings(SettingsHost& host) { LoadSettings(host, RunningProgram()); }

void SaveSettings(SettingsHost& host) { SaveSettings(host, RunningProgram()); }
