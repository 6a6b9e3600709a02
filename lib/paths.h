#pragma once
#include <string>
#include <string_view>

// Paths for the system's wide calls, and name tests over the Windows file system for the window's
// validation. None of these raise or show anything.

/// The form in which the UTF-8 path goes to a wide call. A path shorter than the system's limit (248
/// characters for a folder to be made, 260 for anything else) goes as it is. A longer one, or a relative
/// one that is longer once made absolute, is made absolute (GetFullPathNameW, which also turns "/" into
/// "\" and drops "." and ".." components) and takes the prefix that lifts the limit: \\?\ before a drive
/// path, \\?\UNC\ in place of the leading \\ of a path \\server\share\... A path that already has the
/// prefix, or a device path \\.\..., goes as it is.
std::wstring SystemPath(std::string_view path, bool folder = false);

/// True when path (UTF-8, as the window's fields hold it) names an existing folder (GetFileAttributesW
/// succeeds with the directory bit set).
bool FolderExists(const std::string& path);

/// True when path (UTF-8) names an existing directory entry that is not a folder. The
/// path is taken literally: "*" and "?" match only themselves, so a pattern names no file even when files
/// match it, and a path ending in a backslash names a folder, never a file. Relative paths start from the
/// current folder.
bool NamesExistingFile(const std::string& path);

/// The form by which the system tells two paths (UTF-8) apart: absolute ("." and ".." resolved, "/" as
/// "\"), each existing part in its long form (a short 8.3 name expanded), upper-cased as the file system
/// compares names, no trailing backslash. Two paths with one key name the same file.
std::wstring PathIdentity(const std::string& path);

/// True when the two paths (UTF-8) name the same file: for two existing files, the same file on the same
/// volume (whatever the spelling or link that leads there); otherwise the same PathIdentity.
bool SameFile(const std::string& a, const std::string& b);

/// The path by which the system knows what path (UTF-8) leads to, whatever the names on the way: absolute,
/// every link, second drive letter and short name resolved, spelt as on disk, with no trailing backslash but
/// a root's ("c:\\"), without the prefix that lifts the length limit. A path that does not exist is resolved
/// as far as it exists, the rest added as written ("." and ".." resolved first). Empty when the system
/// cannot make the path whole.
std::string FinalPathOf(const std::string& path);

/// What tells the file or folder path (UTF-8) apart from every other, whatever name leads to it, hard links
/// included: its volume and index, the same text for two paths exactly when they open one file. Empty when
/// it cannot be opened.
std::string FileIdentityOf(const std::string& path);
