#pragma once
#include <map>
#include <set>

#include "file_system.h"

/// The file work of a run on Windows, with the system's wide calls: each UTF-8 name is converted to
/// UTF-16 once per call, long paths in the form SystemPath (paths.h) gives them.
class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> OpenScript(const std::string& path) override;
  uint32_t Stat(const std::string& path, FileInfo& info) override;
  uint32_t Search(const std::string& pattern, const Found& found) override;
  uint32_t Copy(const std::string& source, const std::string& target) override;
  uint32_t CopyNew(const std::string& source, const std::string& target) override;
  uint32_t MakeFolder(const std::string& path) override;
  void WriteTextFile(const std::string& path, std::string_view bytes) override;
  std::string ErrorText(uint32_t code) override;
  void RunEnded() override;
  std::string FullPath(const std::string& path) override;
  /// The Windows folder (and all in it), the Program Files folders, the user's profile folder, Desktop and
  /// Documents, as SHGetKnownFolderPath gives them.
  std::vector<GuardedFolder> GuardedFolders() override;
  /// The path is shorter than MAX_PATH (the shell's limit) and lies on a fixed drive whose Recycle Bin
  /// answers SHQueryRecycleBinW; asked once per volume.
  bool CanRecycle(const std::string& path) override;
  /// The link opened as itself (FILE_FLAG_OPEN_REPARSE_POINT) is another file than what it leads to.
  bool CanRemoveLinkAlone(const std::string& path) override;
  /// kRecycle through SHFileOperationW with FOF_ALLOWUNDO (a file that is still there after it, or a folder,
  /// is an error); kDelete DeleteFileW (read-only cleared first); kEmptyFolder RemoveDirectoryW; kLink
  /// RemoveDirectoryW or DeleteFileW on the link, only when CanRemoveLinkAlone.
  uint32_t Remove(const std::string& path, Removal removal) override;
  ~Win32FileSystem() override { RunEnded(); }

 private:
  /// Where a new copy for target is made before it takes target's place: a file in a hidden scratch folder
  /// beside target, made at the first replace into that folder and removed when the run ends; or, when no
  /// such folder can be made, ReplacementName (script_files.h) in target's own folder.
  std::wstring ReplacementFor(const std::string& target);

  std::set<std::string> scratch_folders_;  // the scratch folders made (UTF-8), until the run ends
  std::map<std::wstring, bool> recycle_bins_;  // by volume root: whether its Recycle Bin keeps files
};
