#pragma once
#include <string>

// Folder helpers over the Windows file system. Both report through their result and raise nothing.

/// True when path names an existing folder (GetFileAttributesA succeeds with the directory bit set).
bool FolderExists(const std::string& path);

/// True when path names an existing directory entry that is not a folder. The path is taken literally:
/// "*" and "?" match only themselves, so a pattern names no file even when files match it, and a path
/// ending in a backslash names a folder, never a file. Relative paths start from the current folder.
bool NamesExistingFile(const std::string& path);

/// Makes the folder path and every missing folder above it, outermost first, stopping at the first
/// failure. True when the folder exists or was made. The empty path gives false; a path of fewer than 3
/// bytes, once one trailing backslash is removed, gives true. A relative path's first component lies in the
/// current folder, which exists, so "out\site" is made from there.
bool MakeFolderPath(std::string path);
