#pragma once
// All file work of a run goes through FileSystem: the script's bytes, what names exist, searches, copies,
// folders and text files. The runner itself knows nothing of the system it runs on; Win32FileSystem
// (win32_file_system.h) does the work on Windows.
//
// Every name and path given to or found by a FileSystem is UTF-8, whatever the script's encoding, so that
// a name found by a search names the same file when it is copied, whatever its characters; so are the
// texts of ErrorText and the messages of the errors it raises (OpenScript, WriteTextFile), as the run's
// stop messages are. Paths of any length up to the system's 32,767 characters are taken.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

/// The attribute bits a run looks at, with the system's values.
namespace attribute {
enum : uint32_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kFolder = 0x10,
  kReparsePoint = 0x400,  // a junction or a symbolic link (of a folder: it leads elsewhere)
};
}  // namespace attribute

/// The system error codes a run tells apart, with the system's values. 0 means success.
namespace fs_error {
constexpr uint32_t kNone = 0;
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kSharingViolation = 32;  // another program holds the file open, sharing too little
constexpr uint32_t kLockViolation = 33;     // another program has locked a part of the file
constexpr uint32_t kFileExists = 80;
constexpr uint32_t kAlreadyExists = 183;
constexpr uint32_t kInvalidName = 123;  // ERROR_INVALID_NAME: a control byte, a wildcard or a colon inside a name
constexpr uint32_t kNameTooLong = 206;  // ERROR_FILENAME_EXCED_RANGE
constexpr uint32_t kStopped = 1235;     // ERROR_REQUEST_ABORTED: the work was stopped on request
// A file asked into the Recycle Bin is gone, but the bin did not keep it: the system deleted it outright. A
// code of this program's own (bit 29 set), which no system call gives.
constexpr uint32_t kDeletedOutright = 0x20000001;
// The target is the source by another name (a second drive letter, a link, a hard link): also the program's own.
constexpr uint32_t kSameFile = 0x20000002;

/// True for the errors by which the system says that another program holds the file.
inline bool HeldByAnother(uint32_t error) { return error == kSharingViolation || error == kLockViolation; }
}  // namespace fs_error

/// What a name in the file system is: its attributes, size and last-write time (100 ns units since 1601).
struct FileInfo {
  uint32_t attributes = 0;
  uint64_t size = 0;
  uint64_t write_time = 0;
  bool IsFolder() const { return (attributes & attribute::kFolder) != 0; }
};

/// Told how far a copy has come (bytes done of the whole), piece by piece; answers whether to go on.
using CopyWatch = std::function<bool(uint64_t done, uint64_t total)>;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The script, open for reading while others may read it. Raises an Error with ReadErrorMessage
  /// (script_files.h) when it cannot be opened; reads that fail raise the same way.
  virtual std::unique_ptr<ByteSource> OpenScript(const std::string& path) = 0;

  /// Fills info for the existing name path and returns 0, or returns the system's error code.
  virtual uint32_t Stat(const std::string& path, FileInfo& info) = 0;

  /// Calls found for every entry that matches pattern ("*" and "?" in its last component), in the
  /// system's order; returns 0 when at least one entry was found, otherwise the system's error code.
  using Found = std::function<void(const std::string& name, const FileInfo& info)>;
  virtual uint32_t Search(const std::string& pattern, const Found& found) = 0;

  /// Copies the file source onto target and returns 0, or the system's error code. An existing target is
  /// replaced only by a whole copy, and never when it is read-only (kAccessDenied); a failed copy leaves
  /// no new file behind, and an older target as it was. A source or target that another program holds is
  /// tried again for a moment first (held_file.h), a wait that the copy watch (WatchCopies) can stop.
  virtual uint32_t Copy(const std::string& source, const std::string& target) = 0;

  /// Copies the file source onto target only when target does not exist, and returns 0; an existing target
  /// is left as it is and gives kFileExists (or kAlreadyExists). Otherwise like Copy. Where telling that a
  /// name is missing costs more than finding one that exists, this is the cheaper way to copy onto a target
  /// that is probably new. By default: Stat, then Copy.
  virtual uint32_t CopyNew(const std::string& source, const std::string& target);

  /// path made whole from the current folder, as the system takes a relative path, without looking at the
  /// disk ("." and ".." resolved); as it is where there is no current folder (by default), and when the
  /// system cannot make it whole.
  virtual std::string WholePath(const std::string& path) { return path; }

  /// True when the two paths name one file, as the system tells them apart: equal but for letter case (as
  /// the file system compares names), "/" for "\", or "." and ".." parts. By default by their PathKey
  /// (file_operation.h); on the disk made whole, and a short name taken for its long one.
  virtual bool SameFile(const std::string& a, const std::string& b);

  /// Makes the one folder path (its parent must exist) and returns 0, or the system's error code.
  virtual uint32_t MakeFolder(const std::string& path) = 0;

  /// Makes the folders that the leading parts path[0, lengths[i]) name, in the order given: each inside the
  /// one before, the first inside a folder that exists. Stops at the first that cannot be made, returning
  /// its error and putting its index in failed; returns 0 when all were made. By default MakeFolder on each
  /// whole path. A file system that makes a folder more cheaply inside one it has just made (without the
  /// whole path) does so, with the same outcome.
  virtual uint32_t MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths, size_t& failed);

  /// Creates or replaces the text file path with bytes. Raises "Cannot create file <path>" when the file
  /// cannot be made (read-only files included) and "Stream write error <path>: <reason>" when a write falls
  /// short.
  virtual void WriteTextFile(const std::string& path, std::string_view bytes) = 0;

  /// The system's text for an error code, with no line end and no final full stop.
  virtual std::string ErrorText(uint32_t code) = 0;

  /// The reason the copy of source onto target failed with error, for its message: ErrorText first, and
  /// where another program holds a file (fs_error::HeldByAnother), which one and, where the system can tell,
  /// which program. By default ErrorText alone.
  virtual std::string CopyErrorText(uint32_t error, const std::string& /*source*/, const std::string& /*target*/) {
    return ErrorText(error);
  }

  /// Told by the runner of each Destination folder a run uses (as spelt, as the paths of the targets below it
  /// begin), before any target below it is made or written. The Win32 file system makes every copy and text
  /// file below it in one scratch folder at its root (scratch_folder.h), and first takes away there the
  /// scratch folders that runs ended in the middle left; a file system that makes nothing ignores it.
  virtual void UseDestination(const std::string& /*folder*/) {}

  /// Told by the runner when a run ends, however it ended: a file system that made scratch folders for its
  /// work (the Win32 one, for the copies and text files) removes them.
  virtual void RunEnded() {}

  /// From now on, copies of 1 MiB or more tell watch how far they have come, and stop (kStopped, nothing of
  /// them left) when it answers no; a copy or text file that waits for a file another program holds asks it
  /// at each step of the wait (with done and total 0), and stops the same way. An empty watch: copies go on
  /// unwatched. A file system that copies nothing ignores it.
  virtual void WatchCopies(CopyWatch /*watch*/) {}

  /// The absolute form of path by which two folders are compared (the current folder, "." and ".."
  /// resolved, each existing part as it is spelt on disk), with no trailing backslash but a drive root's
  /// ("c:\"). By default path as it is, so trimmed.
  virtual std::string FullPath(const std::string& path);

  /// The path by which the system knows what path leads to, whatever names lead there (a link, a second
  /// drive letter, a short name, a device form): absolute, with no trailing backslash but a root's; a path
  /// that does not exist resolved as far as it exists, the rest as written. Two spellings of one folder give
  /// one final path, so that folders are told apart by what they are. By default FullPath.
  virtual std::string FinalPath(const std::string& path) { return FullPath(path); }

  /// What tells the existing file or folder path apart from every other, whatever name leads to it (hard
  /// links included): the same text for two paths exactly when they lead to one file; empty when it does not
  /// exist. By default the PathKey of its WholePath.
  virtual std::string FileIdentity(const std::string& path);

  // --- Taking away what a mirror no longer holds (the Setup value "prune", prune.h) ----------------------

  /// Folders a prune never cleans (absolute, as FullPath gives them), each with what it is ("the Windows
  /// folder"), and whether every folder inside it is refused too. By default none.
  struct GuardedFolder {
    std::string path;
    std::string what;
    bool inside_too = false;
  };
  virtual std::vector<GuardedFolder> GuardedFolders() { return {}; }

  /// True when the file path can be moved into a Recycle Bin that keeps it: its volume has one that
  /// answers, the path is short enough for it, and its settings keep the file (not removed at once, not
  /// too big). By default false.
  virtual bool CanRecycle(const std::string& /*path*/) { return false; }

  /// True when the link path (an entry with kReparsePoint) can be removed alone, without reaching what it
  /// leads to. By default false: the link is kept.
  virtual bool CanRemoveLinkAlone(const std::string& /*path*/) { return false; }

  /// How Remove takes an entry away.
  enum class Removal {
    kRecycle,      // a file, into the Recycle Bin
    kDelete,       // a file, deleted outright
    kEmptyFolder,  // a folder that holds nothing
    kLink,         // a link alone, never what it leads to
  };
  /// Takes the entry path away as removal says and returns 0, or the system's error code (the entry then
  /// stays). A kRecycle file that is gone but not in the Recycle Bin gives kDeletedOutright. By default
  /// kAccessDenied: nothing is removed.
  virtual uint32_t Remove(const std::string& /*path*/, Removal /*removal*/) { return fs_error::kAccessDenied; }
};

/// Makes the folder path and every missing folder above it, outermost first, stopping at the first failure.
/// Returns 0 when the folder exists or was made, else the error of the folder that could not be made, whose
/// path is then put in failed. The empty path gives kPathNotFound. A root counts as made and is never
/// asked for: a drive ("c:", "c:\"), a share ("\\server\share"), the current drive's root ("\"), and a
/// leading "." or "..". Any other relative path's first component ("ex", "q" of "q\r") lies in the current
/// folder, which exists, and is made there like any other. Works at any depth with constant stack, and N
/// missing folders cost N makes (MakeFolderChain) and about log2 N + 2 looks (Stat), so that a target
/// thousands of folders deep is made in time linear in its depth where the file system makes it so.
/// Each folder made is told to made, outermost first.
using FolderMade = std::function<void(std::string_view folder)>;
uint32_t MakeFolderPath(FileSystem& files, std::string path, std::string* failed = nullptr,
                        const FolderMade& made = {});
