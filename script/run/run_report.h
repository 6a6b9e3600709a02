#pragma once
// What a run did, by script line: the files each line copied or wrote, what it passed over, and every
// failure and warning with its reason. Every text in it (names, paths, what, reason) is UTF-8: the true
// names of the files, whatever the script's encoding. Shown in the code page, a character it lacks
// becomes "?" (Utf8ToAnsi, ansi.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run_events.h"

/// A line that did file work, and what it did. Line numbers count from 1, as the script's lines are read:
/// CR or CR LF ends a line, a lone LF does not.
struct LineRecord {
  using Kind = WorkKind;
  size_t line = 0;
  Kind kind = Kind::kCopy;
  size_t copied = 0;       // files copied
  uint64_t bytes = 0;      // bytes of the files copied or written
  size_t passed_over = 0;  // hidden and system files a pattern passed over
  size_t up_to_date = 0;   // files not copied because the target was already up to date (Setup "update")
  size_t excluded = 0;     // files, and folders with all they hold, left out by the Setup value "exclude"
  size_t written = 0;      // text files written
  size_t failed = 0;       // files that could not be copied or written
  std::string text;        // the line as the script has it, in UTF-8, kept only when the report keeps files;
                           // a line longer than kLineTextMax bytes keeps its start and end with "..." between
};

/// The longest line text a report keeps.
inline constexpr size_t kLineTextMax = 1024;

/// A failure (the file or folder was not made) or a warning (the run did what was asked, which may not be
/// what was meant), with the line it belongs to.
struct Problem {
  enum class Level { kError, kWarning };
  size_t line = 0;
  Level level = Level::kError;
  std::string name;    // the file or folder concerned, as short as the line names it
  std::string what;    // "cannot copy SOURCE to TARGET", "cannot make folder F", "no file matches P", ...
  std::string reason;  // the system's text, or why; may be empty
  std::string source;  // a copy that failed (RunReport::CopyFailed): its source and target paths; else empty
  std::string target;

  bool IsError() const { return level == Level::kError; }
  /// "what: reason", or what alone.
  std::string Text() const { return reason.empty() ? what : what + ": " + reason; }
};

/// One file a line copied, wrote or failed to, kept only when the report is asked to keep files.
struct FileRecord {
  enum class Result { kCopied, kWritten, kFailed, kUpToDate };
  size_t line = 0;
  std::string source;  // empty for a text file
  std::string target;
  uint64_t bytes = 0;
  Result result = Result::kCopied;
};

/// The report by line: a listener of the run's events, kept in the run's outcome.
class RunReport : public RunListener {
 public:
  explicit RunReport(bool keep_files = false) : keep_files_(keep_files) {}

  // The run's events, each added to the record of the work line it belongs to.
  void WorkBegins(size_t line, WorkKind kind, std::string_view text) override { BeginLine(line, kind, text); }
  void PassedOver(std::string_view) override { PassedOver(); }
  void LeftOut(const std::string&) override { Excluded(); }
  void LeftUpToDate(const std::string& source, const std::string& target, uint64_t bytes) override {
    UpToDate(source, target, bytes);
  }
  void TextWritten(const std::string& path, std::string_view bytes) override { Written(path, bytes.size()); }
  void CopyFailed(size_t, const std::string& name, const std::string& source, const std::string& target,
                  const std::string& reason) override {
    CopyFailed(name, source, target, reason);
  }
  void Failed(size_t line, const std::string& name, const std::string& what, const std::string& reason) override {
    FailAt(line, name, what, reason);
  }
  void Warned(size_t line, const std::string& name, const std::string& what, const std::string& reason) override {
    Warn(line, name, what, reason);
  }
  void PruneAsked(size_t) override { PruneAsked(); }

  /// Starts the record of a line that does file work; the calls below add to it. The line's text is kept
  /// (UTF-8) only when the report keeps files.
  void BeginLine(size_t line, LineRecord::Kind kind, std::string_view text = {});
  bool KeepsFiles() const { return keep_files_; }
  void Copied(const std::string& source, const std::string& target, uint64_t bytes) override;
  void Written(const std::string& target, uint64_t bytes);
  /// A file not copied because its target already had the source's size and last-write time.
  void UpToDate(const std::string& source, const std::string& target, uint64_t bytes);
  void PassedOver() {
    ++Current().passed_over;
    ++passed_over_;
  }
  /// A file, or a folder with all it holds, left out by the Setup value "exclude".
  void Excluded() {
    ++Current().excluded;
    ++excluded_;
  }
  /// A file that could not be copied: counted on its line, and reported.
  void CopyFailed(const std::string& name, const std::string& source, const std::string& target,
                  const std::string& reason);
  /// A failure that concerns no single file (a folder that could not be made).
  void Fail(const std::string& name, const std::string& what, const std::string& reason);
  /// The same, on a line that did no file work of its own (a Setup line).
  void FailAt(size_t line, const std::string& name, const std::string& what, const std::string& reason);
  void Warn(size_t line, const std::string& name, const std::string& what, const std::string& reason = {});

  /// The run was asked to prune (the Setup value "prune"): --summary counts what it removed.
  void PruneAsked() { prune_asked_ = true; }
  bool WasPruneAsked() const { return prune_asked_; }
  /// An entry a prune took away (a folder's path ends in a backslash), and whether it was a file deleted
  /// outright rather than put in the Recycle Bin; listed when the report keeps files.
  void Removed(const std::string& path, bool deleted_outright = false) override {
    ++removed_;
    if (deleted_outright) ++deleted_outright_;
    if (!keep_files_) return;
    removed_paths_.push_back(path);
    if (deleted_outright) deleted_outright_paths_.push_back(path);
  }
  /// Every entry a prune took away, the files deleted outright among them.
  size_t RemovedTotal() const { return removed_; }
  const std::vector<std::string>& RemovedPaths() const { return removed_paths_; }
  /// The files a prune deleted outright (Setup prune=delete, or a Recycle Bin that did not keep them).
  size_t DeletedOutrightTotal() const { return deleted_outright_; }
  const std::vector<std::string>& DeletedOutrightPaths() const { return deleted_outright_paths_; }

  const std::vector<LineRecord>& Lines() const { return lines_; }
  const std::vector<Problem>& Problems() const { return problems_; }
  const std::vector<FileRecord>& Files() const { return files_; }

  size_t FilesCopied() const { return copied_; }
  uint64_t Bytes() const { return bytes_; }
  size_t TextFilesWritten() const { return written_; }
  size_t PassedOverTotal() const { return passed_over_; }
  size_t UpToDateTotal() const { return up_to_date_; }
  size_t ExcludedTotal() const { return excluded_; }
  size_t Failures() const { return failures_; }
  size_t Warnings() const { return problems_.size() - failures_; }
  /// Nothing was copied or written, no file was found up to date and nothing failed: the run had nothing
  /// to do.
  bool DidNothing() const {
    return copied_ == 0 && written_ == 0 && up_to_date_ == 0 && failures_ == 0 && removed_ == 0;
  }

 private:
  LineRecord& Current() { return lines_.back(); }
  void AddFile(const std::string& source, const std::string& target, uint64_t bytes, FileRecord::Result result);

  bool keep_files_;
  std::vector<LineRecord> lines_;
  std::vector<Problem> problems_;
  std::vector<FileRecord> files_;
  size_t copied_ = 0;
  uint64_t bytes_ = 0;
  size_t written_ = 0;
  size_t passed_over_ = 0;
  size_t up_to_date_ = 0;
  size_t excluded_ = 0;
  size_t failures_ = 0;
  bool prune_asked_ = false;
  size_t removed_ = 0;
  std::vector<std::string> removed_paths_;
  size_t deleted_outright_ = 0;
  std::vector<std::string> deleted_outright_paths_;
};

/// The last line of the warning box: where to learn more, with the console program's command as check_command
/// gives it (its full path, and the script's).
std::string CheckHint(const std::string& check_command);
inline constexpr char kCheckHint[] = "lumarixc --check SCRIPT explains the script line by line, with a fix for each trap.";

/// The warning box's text (UTF-8) after a run that reached its end with failures, or that did nothing: a first line
/// that says which, then the failures (or, when there are none, the warnings) as "line N: NAME: REASON", by their
/// lines, at most max_listed of them, then "and N more", then hint (kCheckHint, or CheckHint). Empty when the run
/// needs no such box.
std::string RunWarningText(const RunReport& report, size_t max_listed = 20, const std::string& hint = kCheckHint);
