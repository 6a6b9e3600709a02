#pragma once
// A file system held in memory, for running whole scripts where no disk is wanted: folders and files with
// attributes and contents, the same rules as the disk for what can be made (file_operation.h), and a log
// of every operation done. It stands beside the disk's and the plan's faces, not with the
// fuzz targets that run whole scripts over it, because the file system's own tests hold it to the same
// rules as those two (the folders MakeFolderPath makes, on the disk, in the plan and here).
#include <map>
#include <string>
#include <vector>

#include "file_operation.h"
#include "file_system.h"
#include "name_rules.h"

class MemoryFileSystem : public FileSystem {
 public:
  /// Adds a folder (its parents must have been added; attributes beside kFolder, such as kReparsePoint, may
  /// be given) or a file with its content and attributes.
  void AddFolder(const std::string& path, uint32_t attributes = 0);
  void AddFile(const std::string& path, std::string content, uint32_t attributes = 0);

  /// Reads the file path; a missing one or a folder raises "File not found".
  std::unique_ptr<ByteSource> OpenScript(const std::string& path) override;
  uint32_t Stat(const std::string& path, FileInfo& info) override;
  /// The matches in the order of their names' keys, as gathered before the first is handed on.
  uint32_t Search(const std::string& pattern, const Found& found) override;
  uint32_t Copy(const std::string& source, const std::string& target) override;
  uint32_t MakeFolder(const std::string& path) override;
  void WriteTextFile(const std::string& path, std::string_view bytes) override;
  /// "error N".
  std::string ErrorText(uint32_t code) override {
    return code == fs_error::kSameFile ? kSameFileReason : "error " + std::to_string(code);
  }

  /// No folder is guarded; a file can go to the Recycle Bin unless it lies on drive n: (a volume with none)
  /// or its path is 260 bytes or longer; a link is removed alone (what lies below it stays).
  bool CanRecycle(const std::string& path) override;
  bool CanRemoveLinkAlone(const std::string&) override { return true; }
  uint32_t Remove(const std::string& path, Removal removal) override;

  /// What was copied, made, written and removed, in order (with no line: a run's events tell the lines).
  const std::vector<FileOperation>& Operations() const { return operations_; }
  /// Every entry as "path [attributes] content", sorted, one a line: two equal texts are equal trees.
  std::string Listing() const;

 private:
  struct Entry {
    std::string path;  // as the system names what it makes (MadePath)
    uint32_t attributes = 0;
    std::string content;
  };
  void Put(const std::string& path, uint32_t attributes, std::string content);

  std::map<std::string, Entry> entries_;  // by PathKey
  std::vector<FileOperation> operations_;
};
