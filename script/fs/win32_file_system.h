#pragma once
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
  /// One path made whole (FullPath, PathKey), or, where either holds a short name ("~"), one long form
  /// (PathIdentity, paths.h). Nothing is opened: another link to the same file (a hard link, a folder
  /// linked elsewhere) is not told.
  bool SameFile(const std::string& a, const std::string& b) override;
  /// By GetFullPathNameW.
  std::string FullPath(const std::string& path) override;
  uint32_t MakeFolder(const std::string& path) override;
  void WriteTextFile(const std::string& path, std::string_view bytes) override;
  std::string ErrorText(uint32_t code) override;
};
