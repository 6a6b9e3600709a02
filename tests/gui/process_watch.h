#pragma once
// Watching the processes that the program under test starts (the file manager after a run).
#include <windows.h>

#include <set>
#include <string>

/// The ids of the running processes whose program file is named `exe_name` (compared ignoring case).
std::set<DWORD> ProcessIdsNamed(const std::string& exe_name);

/// What another process was started with, read from its process parameters.
struct StartFacts {
  bool read = false;
  std::string command_line;
  std::string current_folder;
};
StartFacts StartFactsOf(DWORD pid);

/// Ends a process started by someone else; true when it is gone.
bool EndProcess(DWORD pid);
