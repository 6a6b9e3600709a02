#pragma once
// The hidden folder in which a run makes the files that replace others, and the journal by which a run
// ended in the middle (a crash, a killed task) is mended by the next one.
#include <memory>
#include <string>


/// A hidden folder "~lmx<process id>.dir" beside the targets of one folder, in which a run makes each copy
/// and text file whole before it takes its name in one rename. Made by Make, which first removes what runs
/// ended in the middle left in that folder; removed, with what it holds, when it goes.
class ScratchFolder {
 public:
  /// Makes the scratch folder scratch (UTF-8, no trailing backslash), or nothing when it cannot be made
  /// (its parent folder missing).
  static std::unique_ptr<ScratchFolder> Make(const std::string& scratch);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// The file in it in which a copy or text file is made (a system path).
  const std::wstring& NewFile() const { return new_file_; }

 private:
  explicit ScratchFolder(std::wstring path);

  std::wstring path_;
  std::wstring new_file_;
};

/// Removes what runs ended in the middle (a crash, a killed task) left in the folder whose scratch folder
/// is scratch: each other "~lmx<id>.dir" there whose process is gone, with the part of a file it holds,
/// and each "~lmx<id>.tmp" of such a process. What running processes use is left alone.
void MendLeftovers(const std::string& scratch);
