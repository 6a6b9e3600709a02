#pragma once
#include <map>
#include <memory>
#include <vector>
#include <set>

#include "../../lib/paths.h"
#include "../../lib/unique_handle.h"
#include "file_system.h"
#include "recycle_bin.h"
#include "scratch_folder.h"

/// The file work of a run on Windows, with the system's wide calls: each UTF-8 name is converted to
/// UTF-16 once per call, long paths in the form SystemPath (paths.h) gives them.
class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> OpenScript(const std::string& path) override;
  uint32_t Stat(const std::string& path, FileInfo& info) override;
  uint32_t Search(const std::string& pattern, const Found& found) override;
  uint32_t Copy(const std::string& source, const std::string& target) override;
  uint32_t CopyNew(const std::string& source, const std::string& target) override;
  /// One path made whole (WholePath, PathKey), or, where either holds a short name ("~"), one long form
  /// (PathIdentity, paths.h). Nothing is opened: another link to the same file (a hard link, a folder
  /// linked elsewhere) is not told.
  bool SameFile(const std::string& a, const std::string& b) override;
  /// By GetFullPathNameW.
  std::string WholePath(const std::string& path) override;
  uint32_t MakeFolder(const std::string& path) override;
  /// Each folder after the first by its name inside the one before, through a handle of it.
  uint32_t MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths, size_t& failed) override;
  void WriteTextFile(const std::string& path, std::string_view bytes) override;
  std::string ErrorText(uint32_t code) override;
  /// For a file another program held, which file (the last copy's source or target) and InUseReason.
  std::string CopyErrorText(uint32_t error, const std::string& source, const std::string& target) override;
  /// Takes away the scratch folders that runs ended in the middle left at folder's root (MendLeftovers), and
  /// from now on makes the copies and text files of every target below folder in one scratch folder there.
  void UseDestination(const std::string& folder) override;
  void RunEnded() override;
  void WatchCopies(CopyWatch watch) override { watch_ = std::move(watch); }
  std::string FullPath(const std::string& path) override;
  /// By the final path the system gives an open handle (FinalPathOf, paths.h).
  std::string FinalPath(const std::string& path) override;
  /// By the volume and index of the open file (FileIdentityOf, paths.h).
  std::string FileIdentity(const std::string& path) override { return FileIdentityOf(path); }
  /// The Windows folder (and all in it), the Program Files folders, the user's profile folder, Desktop and
  /// Documents, as SHGetKnownFolderPath gives them.
  std::vector<GuardedFolder> GuardedFolders() override;
  /// The path is shorter than MAX_PATH (the shell's limit) and lies on a fixed drive whose Recycle Bin
  /// answers SHQueryRecycleBinW and keeps the file, as its settings say (ReadRecycleBinSettings,
  /// recycle_bin.h: read once per volume and run).
  bool CanRecycle(const std::string& path) override;
  /// The link opened as itself (FILE_FLAG_OPEN_REPARSE_POINT) is another file than what it leads to.
  bool CanRemoveLinkAlone(const std::string& path) override;
  /// kRecycle through SHFileOperationW with FOF_ALLOWUNDO (a file that is still there after it, or a folder,
  /// is an error; one gone while the bin's item count did not grow gives kDeletedOutright); kDelete
  /// DeleteFileW (read-only cleared first); kEmptyFolder RemoveDirectoryW; kLink RemoveDirectoryW or
  /// DeleteFileW on the link, only when CanRemoveLinkAlone.
  uint32_t Remove(const std::string& path, Removal removal) override;
  ~Win32FileSystem() override { RunEnded(); }

 private:
  /// The scratch folder for target: the one at the root of the Destination that holds it, or, for a target
  /// below no Destination or on another volume than its root, the one in target's own folder. Made at the
  /// first copy or text file that needs it in a run, removed when the run ends; nothing, with the system's
  /// error code in error, when it cannot be made.
  ScratchFolder* ScratchFor(const std::string& target, uint32_t& error);
  /// The scratch folder in folder, made when there is none yet.
  ScratchFolder* ScratchIn(const std::string& folder, uint32_t& error);
  /// The Destination told (UseDestination) whose path begins target's, the longest; null when none does.
  const std::string* DestinationHolding(const std::string& target) const;
  /// Told that target's folder lies on another volume than the scratch folder just used for it: its copies
  /// are made in its own folder from now on. True when that is a change.
  bool UseOwnFolder(const std::string& target);
  uint32_t CopyOnto(const std::string& source, const std::string& target, bool replace);
  /// Gives the whole copy open as file the name of the existing target; 0 or the system's error code (a
  /// read-only target or a folder kAccessDenied, a target another program holds a sharing violation, the
  /// source itself by another name kSameFile: source_info is its BY_HANDLE_FILE_INFORMATION).
  uint32_t ReplaceTarget(void* file, const std::string& target, const void* source_info, bool link);
  /// What a copy keeps of its source, read from the open file.
  struct SourceFacts {
    uint32_t attributes = 0;
    int64_t last_write = 0;  // in the system's file-time units
    uint64_t size = 0;
  };
  /// CopyThrough's answer when the volume gave the copy no second name: it is to be made again, by a rename.
  static constexpr uint32_t kLinksRefused = 0xFFFFFFFFu;
  /// Opens source for reading (a file another program holds is tried again for a while) and reads what a
  /// copy keeps of it; 0 or the system's error code (a folder kAccessDenied).
  uint32_t OpenSource(const std::string& source, FileHandle& in, SourceFacts& facts);
  /// Copies what is left to read of in to out; 0 or the system's error code.
  uint32_t CopyContent(void* in, void* out, uint64_t size, const std::string& source);
  /// Makes the whole copy under the name temporary and gives it the target's name.
  uint32_t CopyThrough(const std::wstring& temporary, const std::string& source, const std::string& target,
                       bool replace);

  std::map<std::string, std::unique_ptr<ScratchFolder>> scratch_;  // by the folder it is in (UTF-8), until the run ends
  std::vector<std::string> destinations_;    // the Destinations told in this run
  std::set<std::string> own_folder_;         // target folders on another volume than their Destination's root
  CopyWatch watch_;
  bool links_refused_ = false;  // the scratch folder's volume gave no second name in this run
  std::string held_;  // the file another program held when the last copy failed, if that was why
  std::vector<char> buffer_;  // the copies' buffer, made at the first copy
  std::map<std::wstring, RecycleBinSettings> recycle_bins_;  // by volume root, until the run ends
  std::map<std::wstring, int64_t> bin_items_;  // by volume root: its bin's items after the last file sent there
};
