#pragma once
#include <string>

// Name tests over the Windows file system, for the window's validation. Both report through their result
// and raise nothing.

/// True when path names an existing folder (GetFileAttributesA succeeds with the directory bit set).
bool FolderExists(const std::string& path);

/// True when path names an existing directory entry that is not a folder. The path is taken literally:
/// "*" and "?" match only themselves, so a pattern names no file even when files match it, and a path
/// ending in a backslash names a folder, never a file. Relative paths start from the current folder.
bool NamesExistingFile(const std::string& path);
