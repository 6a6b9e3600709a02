#pragma once
#include <string>
#include <string_view>
#include <vector>

/// The parts of a raw command line, in UTF-8 as the program reads its wide command line (GetCommandLineW):
/// no byte of a character beyond ASCII is a separator or a quote. Parts are separated by runs of bytes 1 to 32; a double quote starts a
/// stretch, running to the next double quote or the end, that may hold separators; the quotes are dropped
/// and a backslash means nothing special. Two double quotes at the start of a part are skipped, so an empty
/// quoted part does not count. A NUL byte ends the line. The list stops at the first empty part.
std::vector<std::string> SplitCommandLine(std::string_view raw);

/// The program's one argument: the part after the program's own path, or the empty text.
std::string ScriptArgument(std::string_view raw);

/// The window's status line when the argument names no script: what was asked for, and what is shown instead
/// (the last script, or none).
std::string MissingArgumentText(const std::string& argument, const std::string& shown);
