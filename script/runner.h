#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../lib/colour.h"
#include "setup_values.h"

/// What a run needs from the program around it: the main window, or the console front end.
class RunnerHost {
 public:
  virtual ~RunnerHost() = default;
  /// The script path, read once at the start of a run.
  virtual std::string ScriptPath() = 0;
  /// The destination folder text used when the script names none, read at every folder resolution.
  virtual std::string FallbackFolder() = 0;
  /// Shows a status text on its background colour, at once.
  virtual void ShowStatus(const std::string& text, Colour colour) = 0;
  /// Called before each line is read: the window repaints what needs it, without taking input.
  virtual void RepaintPoint() = 0;
  /// On for the length of a run (hourglass, window and Start disabled), off at its end, whatever the outcome.
  virtual void SetBusy(bool busy) = 0;
};

/// The lines collected for a text block, kept as the bytes the text file will receive: each line followed by
/// CR LF, one after another in one buffer, so that collecting a line costs no allocation of its own.
class TextLineList {
 public:
  void push_back(std::string_view line) {
    // Room for the line and its CR LF at once, so that a long line is not copied again for the CR LF.
    const size_t needed = bytes_.size() + line.size() + 2;
    if (needed > bytes_.capacity()) bytes_.reserve(std::max(needed, 2 * bytes_.capacity()));
    bytes_.append(line).append("\r\n");
    ++count_;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  /// Forgets the lines and gives their memory back.
  void clear() {
    std::string().swap(bytes_);
    count_ = 0;
  }
  /// Every line followed by CR LF, the last one too: what the text file holds.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t count_ = 0;
};

/// Runs copy scripts. The state is that of the last run: emptied at the start of each run, filled by it,
/// and after a normal end SetupValues and DestFolder hold what the caller reads.
class ScriptRunner {
 public:
  explicit ScriptRunner(RunnerHost& host) : host_(host) {}

  /// Runs the script named by the host from its first line to its end. A failure stops the run with an
  /// Error carrying the user's message; the script, any search and any text file are closed, the busy state
  /// goes off and the status line keeps its last text. Files made before the failure stay.
  void RunScript();

  /// Sets SourceFolder and DestFolder from the Setup values and the host's fallback folder text.
  void ResolveFolders();

  std::string ConfigFile;
  int Section = 0;
  NameValueList SetupValues;
  TextLineList TextLines;
  std::string TextFileName;
  std::string SourceFolder;
  std::string DestFolder;

 private:
  void RunLine(std::string_view line);
  void RunCopyLine(std::string_view line);
  void CopyPattern(const std::string& pattern, const std::string& source_field, const std::string& dest_field);
  void EndTextBlock();

  RunnerHost& host_;
  // The Setup values as ResolveFolders last read them: the source folder and the "Destination" value,
  // taken from SetupValues when its stamp was setup_stamp_.
  bool setup_read_ = false;
  unsigned long long setup_stamp_ = 0;
  std::string setup_source_;
  std::string setup_destination_;
  // The target folder that the last single-file line made or found; empty when none.
  std::string single_file_folder_;
};
