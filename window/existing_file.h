#pragma once
#include <string>

/// True when path names an existing directory entry that is not a folder. The path is taken literally:
/// "*" and "?" match only themselves, so a pattern names no file even when files match it, and a path
/// ending in a backslash names a folder, never a file. Relative paths start from the current folder.
bool NamesExistingFile(const std::string& path);
