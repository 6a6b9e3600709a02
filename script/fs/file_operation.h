#pragma once
// What a run does to the file system, one operation at a time, as the dry run lists it and the in-memory
// file system records it; and the rules both use to decide, from what exists, whether an operation can
// be done.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"

/// One operation that changes the file system, with the script line it belongs to.
struct FileOperation {
  enum class Kind { kCopy, kMakeFolder, kWrite, kUpToDate, kExclude, kRemove };
  size_t line = 0;
  Kind kind = Kind::kCopy;
  std::string source;  // kCopy, kUpToDate and kExclude only
  std::string target;  // the file copied to or written, the folder made, or the entry removed
  size_t lines = 0;    // kWrite: the text lines
  uint64_t bytes = 0;  // kWrite: the bytes written

  bool operator==(const FileOperation&) const = default;
};

/// "copy SOURCE -> TARGET", "make folder F", "write F (N lines, B bytes)", "up to date SOURCE -> TARGET" (a
/// copy left out because the target already has the source's size and time), "exclude SOURCE" (an entry left
/// out by the Setup value "exclude") or "remove F" (an entry a prune takes away; a folder ends in "\").
std::string OperationText(const FileOperation& operation);

/// The key under which a path (UTF-8) is looked up, equal for two spellings of one path as the system tells
/// them apart: the path made whole as the system makes it without looking at the disk (MadePath), its
/// letters upper-cased as the file system compares names (FileNameCaseForm, text.h). A relative path stays
/// relative: a file system whose paths may be of both kinds makes them whole first (FileSystem::WholePath).
std::string PathKey(std::string_view path);

/// A part of a path as the system takes it: the last part without the dots and blanks at its end ("a.htm. "
/// names "a.htm"), a part before a backslash without one final dot ("new.\x" lies in "new", "new. \x" in
/// "new. "); a part of dots alone as it is.
std::string_view PartAsTaken(std::string_view part, bool last);

/// The parts of path after its first `root` bytes (a root ending in a backslash, "c:\" or "\\server\share\",
/// makes the path full), as the system reads them before it looks at the disk: empty and "." parts left out,
/// each ".." taken away with the part before it ("a\sub\..\b" is "a\b": "sub" need not exist); a ".." that
/// climbs out of a relative path stays, one above the root of a full path goes. The parts point into path.
std::vector<std::string_view> PartsWithoutDots(std::string_view path, size_t root);

/// path made whole as the system makes it without looking at the disk, in its order: "/" as "\", runs of
/// backslashes as one, "." parts left out and each ".." taken away with the part before it, then each part
/// as taken (PartAsTaken; the last part as the last only when no backslash ends the path), and no trailing
/// backslash. The name a file or folder made at path gets is its last part.
std::string MadePath(std::string_view path);

/// True when path does not depend on a current folder: "c:\..." or "\\server\..." ("/" for "\" too), whose
/// PathKey is then the key of the path made whole.
bool IsFullPath(std::string_view path);

/// The key of the folder that holds what key (a PathKey) names: the key up to its last backslash.
std::string_view KeyFolder(std::string_view key);

/// The rules by which a copy, a new folder or a text file can be made, asked of what files.Stat reports.
/// Each gives 0, or the error a real run meets: a missing source kFileNotFound (kPathNotFound when its
/// folder is missing), a folder as source or target or a read-only target kAccessDenied, a missing target
/// folder kPathNotFound, an existing name kAlreadyExists, an existing target that is the source by another
/// name (FileSystem::FileIdentity) kSameFile. (A copy onto its own source by a spelling of the same path is
/// refused before it is asked for: FileSystem::SameFile.)
uint32_t CopyError(FileSystem& files, const std::string& source, const std::string& target, FileInfo& source_info);
uint32_t MakeFolderError(FileSystem& files, const std::string& path);
/// 0 when a text file can be created or replaced at path, else the error the system gives (a missing
/// folder: kPathNotFound; a folder or a read-only file at the name, or a name ending in a backslash:
/// kAccessDenied).
uint32_t TextFileError(FileSystem& files, const std::string& path);
/// The number of lines in a text block's bytes: each line ends in CR LF, and no line holds a CR.
size_t TextLineCount(std::string_view bytes);
