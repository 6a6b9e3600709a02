#pragma once
// The hidden folder in which a run makes each copy and text file whole before it takes its target's name,
// and the mending of what a run ended in the middle (a crash, a killed task) left of such folders.
#include <cstdint>
#include <memory>
#include <string>

/// How every scratch folder's name begins: kScratchPrefix, the process id in hex, ".dir".
inline constexpr char kScratchPrefix[] = "~lmx";

/// A hidden folder "~lmx<process id>.dir" (the id in hex) in which a run makes each copy and text file whole
/// before it takes its target's name in one rename: one at a Destination's root for every target below it on
/// the same volume, else one in the target's own folder. It holds a mark, the small file "lumarix.scratch"
/// of fixed content, by which it is known as this program's own, and while a file is being made, that file
/// ("new.tmp"). Removed, with what it holds, when it goes.
class ScratchFolder {
 public:
  /// Makes a scratch folder in folder (UTF-8, with or without a trailing backslash; empty: the current
  /// folder), or nothing when it cannot be made (folder missing or refusing), the system's error code then in
  /// error. A name of this process's id that something else holds (a folder without the mark, a file) is left
  /// alone, and the next name is taken: "~lmx<id>-1.dir" and so on.
  static std::unique_ptr<ScratchFolder> Make(const std::string& folder, uint32_t* error = nullptr);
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

/// Removes the scratch folders in folder (UTF-8, as for Make) that runs ended in the middle left there: each
/// "~lmx<id>.dir" that holds the mark and whose process no longer runs, with the part of a file it holds.
/// Nothing else is touched: no loose "~lmx..." file, no folder without the mark, nothing of a process that
/// runs, nothing but the two files the program puts in such a folder (a folder that holds more stays).
void MendLeftovers(const std::string& folder);
