#pragma once
// What the fault tests share: child processes (lumarixc.exe and the helpers built beside this test), a
// file held open by another process, and a listing of a folder tree to compare before and after.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "scoped_temp_dir.h"

namespace faults {

/// The folder of this test executable, ending in a backslash; lumarixc.exe and the helpers lie there.
std::string BinFolder();

/// Runs BinFolder() + exe with the arguments (each quoted so the C run-time reads it back unchanged) in
/// the folder cwd, standard input empty, standard output and error caught in files, and waits for its
/// end. while_running, when given, is called with the process handle once the process has started.
ChildResult RunChild(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd,
                     const std::function<void(HANDLE)>& while_running = {});

/// A file or folder held open by another process (hold_file.exe) for as long as this object lives, or for
/// hold_ms milliseconds when that is not 0. access is "r", "w" or "rw"; share is "-" for none, or "r", "w",
/// "rw".
class HeldFile {
 public:
  HeldFile(const std::string& path, const char* access, const char* share, unsigned hold_ms = 0);
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  /// "held", or "failed <code>" when the other process could not open it.
  const std::string& state() const { return state_; }
  /// Lets the other process close the file and end; waits for that.
  void Release();

 private:
  KernelHandle process_;
  KernelHandle input_;  // the other process's standard input: closing it lets the process end
  std::string state_;
};

/// Every file and folder under folder (ending in a backslash), as sorted entries "relative\path=content"
/// (folders as "relative\path\"). Contents longer than 64 bytes show as "<n bytes>". Paths of any length
/// are read.
std::vector<std::string> Listing(const std::string& folder);

/// Makes every folder of path (ending in a backslash) with the wide calls, which take paths of any length.
void MakeLongFolders(const std::string& path);

/// Writes bytes to a new file at path, of any length.
void WriteLongFile(const std::string& path, const std::string& bytes);

/// Removes everything under folder (ending in a backslash), paths of any length included; the folder stays.
void RemoveLongTree(const std::string& folder);

/// Runs RemoveLongTree on a folder when it goes, also when a test fails: declared after the ScopedTempDir
/// (or the ScriptRun) of that folder, it goes first.
class LongTreeCleanup {
 public:
  explicit LongTreeCleanup(std::string folder) : folder_(std::move(folder)) {}
  ~LongTreeCleanup() { RemoveLongTree(folder_); }
  LongTreeCleanup(const LongTreeCleanup&) = delete;
  LongTreeCleanup& operator=(const LongTreeCleanup&) = delete;

 private:
  std::string folder_;
};

/// What a table row says was kept, after compared with before: "nothing written", or "wrote " with the
/// new paths, "changed " with those whose content changed and "lost " with those gone, joined by "; ".
std::string Written(const std::vector<std::string>& before, const std::vector<std::string>& after);

/// text with every occurrence of from replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

/// A drive letter with no drive behind it, as "R:", or "" when every letter is taken.
std::string MissingDrive();

}  // namespace faults
