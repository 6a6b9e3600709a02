#pragma once
#include <string>
#include <string_view>

// Where the running program file lies, as the start-up facts need it. Paths are UTF-8, read and normalised
// by the wide calls, so that a folder whose name the code page lacks comes whole.

/// The full path of the running program file as the system reports it for the program's own module
/// (GetModuleFileNameW). Paths of any length come whole: the buffer grows until the path fits.
std::string ProgramFileName();

/// The folder of a program path: its folder part (up to the last backslash or colon) made absolute and
/// normalised by GetFullPathNameW, ending in a backslash, with a leading "\\?\" removed ("\\?\UNC\" gives
/// "\\"). A folder the call cannot take is taken as it stands.
std::string ProgramFolderOf(std::string_view program_file_name);
