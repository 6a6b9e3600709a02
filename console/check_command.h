#pragma once
#include <string>

/// lumarixc --check SCRIPT [FOLDER]: checks the script without running it. Each finding goes to standard
/// output as "SCRIPT(LINE): error|warning|note: WHAT - FIX", then a line with the count. Returns the exit
/// code: 0 when nothing above a note was found, 4 when an error or a warning was, 1 when the script cannot
/// be read (its message on standard error, as a run gives it).
int RunCheckCommand(const std::string& script, const std::string& folder);
