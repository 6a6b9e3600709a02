#pragma once
// The dry run's file system: it reads what exists through another file system (the script, names,
// searches) and lays its own plan over that. Nothing is created, written or changed; every copy, folder
// and text file the run would make is handed to `planned` instead (with no line: the run's events tell
// the lines, and the dry run's listing is OperationListing, run_listeners.h), and counts as existing for
// the lines after it. What a real run would meet without writing anything (a missing source, a folder where a file
// is wanted, a missing or blocked folder, a read-only target) fails here the same way; what only writing
// shows (a full disk, a file held open) does not.
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

#include "file_operation.h"
#include "file_system.h"

class PlanFileSystem : public FileSystem {
 public:
  using Planned = std::function<void(const FileOperation&)>;
  explicit PlanFileSystem(FileSystem& real, Planned planned = {}) : real_(real), planned_(std::move(planned)) {}

  std::unique_ptr<ByteSource> OpenScript(const std::string& path) override { return real_.OpenScript(path); }
  uint32_t Stat(const std::string& path, FileInfo& info) override;
  /// The real matches, then the planned names in the same folder that match and are not among them.
  uint32_t Search(const std::string& pattern, const Found& found) override;
  uint32_t Copy(const std::string& source, const std::string& target) override;
  /// As the disk tells: its rule compares the paths themselves (made whole), so it holds for the names the plan
  /// made too.
  bool SameFile(const std::string& a, const std::string& b) override { return real_.SameFile(a, b); }
  std::string WholePath(const std::string& path) override { return real_.WholePath(path); }
  /// Copy; with copies taken on trust, without the look at the target that decides between a new copy and
  /// one that replaces.
  uint32_t CopyNew(const std::string& source, const std::string& target) override;
  /// From now on a copy is planned without a look at the disk: the run's own look at its source (a
  /// single-file line's Stat, a pattern's search) is taken as enough, and a copy that only its target would
  /// make fail (a read-only file or a folder in its place) is planned as done, never as left up to date.
  /// For counting a run (run_count.h), where every look costs as much as the count is worth.
  void TakeCopiesOnTrust() { trust_copies_ = true; }
  uint32_t MakeFolder(const std::string& path) override;
  /// The first folder as MakeFolder makes it; each after it inside a folder only planned, where nothing
  /// can stand yet, so that it is planned without a look at the disk (a path thousands of folders deep
  /// costs the system the same as a shallow one).
  uint32_t MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths, size_t& failed) override;
  void WriteTextFile(const std::string& path, std::string_view bytes) override;
  std::string ErrorText(uint32_t code) override { return real_.ErrorText(code); }
  std::string FullPath(const std::string& path) override { return real_.FullPath(path); }
  std::string FinalPath(const std::string& path) override { return real_.FinalPath(path); }
  /// As the disk tells for what stands there; a file only the plan made is known by its path.
  std::string FileIdentity(const std::string& path) override;
  std::vector<GuardedFolder> GuardedFolders() override { return real_.GuardedFolders(); }
  bool CanRecycle(const std::string& path) override { return real_.CanRecycle(path); }
  bool CanRemoveLinkAlone(const std::string& path) override { return real_.CanRemoveLinkAlone(path); }
  /// Plans the removal ("remove F") and takes the entry out of what the plan sees.
  uint32_t Remove(const std::string& path, Removal removal) override;

 private:
  struct Entry {
    std::string name;  // the file name part as the system makes it (MadePath)
    FileInfo info;
  };
  void Plan(const std::string& path, const FileInfo& info, FileOperation operation);
  void PlanFolder(const std::string& path);
  /// The key of a path made whole, so that a relative and a full spelling of one path meet.
  std::string Key(const std::string& path) { return PathKey(IsFullPath(path) ? path : real_.WholePath(path)); }

  FileSystem& real_;
  Planned planned_;
  bool trust_copies_ = false;
  // Hashed, not ordered: the keys of a deep path share long starts, which an ordered map compares again
  // and again.
  std::unordered_map<std::string, Entry> made_;  // by Key: the files and folders the plan made
  std::unordered_map<std::string, bool> removed_;  // by PathKey: the entries the plan removed
  std::unordered_map<std::string, std::vector<std::string>> in_folder_;  // the keys of made_ by their folder's key
};
