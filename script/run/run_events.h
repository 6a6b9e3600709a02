#pragma once
// What a run decides and does, told as it goes: one event per thing, to every listener of the run. The
// report by line (RunReport), the dry run's listing (OperationListing), the status line and the progress
// (StatusListener), the count of a run's totals (run_count.h) and the prune's record of what the run kept
// are listeners; each takes what the runner decided from the event, and none works it out again. Every
// text is UTF-8; the texts and views are valid for the length of the call only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../format/script_reading.h"

/// How a run ended.
enum class RunEnd {
  kDone,              // it reached its end, and every file and folder was made
  kDoneWithFailures,  // it reached its end, and some file or folder could not be made
  kStoppedByUser,     // the user asked it to stop (Stop, Esc, Ctrl+C)
  kStoppedByError,    // an error stopped it: the script cannot be read, a text file cannot be written, ...
  kOutOfMemory,       // memory ran short
};

/// The kind of a line that does file work.
enum class WorkKind { kCopy, kPattern, kText, kTree };

/// Takes the events of a run; each does nothing unless a listener wants it. Line numbers count from 1.
class RunListener {
 public:
  virtual ~RunListener() = default;
  /// The script's reading is known: told once per run, before anything is shown.
  virtual void ReadingKnown(ScriptEncoding) {}
  /// The run has read line and runs it (every line of the script).
  virtual void LineBegins(size_t /*line*/) {}
  /// A line that does file work begins it: a Copy line, or a text block at its "[TextEnd]" (with the line
  /// of its "[TextBegin]"). text is the line as the script has it, empty unless the run keeps it.
  virtual void WorkBegins(size_t /*line*/, WorkKind, std::string_view /*text*/) {}
  /// A file is about to be copied or written: its name as the status line shows it, and its size.
  virtual void FileBegins(const std::string& /*shown*/, uint64_t /*bytes*/) {}
  /// A hidden or system file that a pattern or tree line passes over.
  virtual void PassedOver(std::string_view /*name*/) {}
  /// source (a folder's path ends in a backslash) left out by the Setup value "exclude".
  virtual void LeftOut(const std::string& /*source*/) {}
  /// A folder made on the way to a target.
  virtual void FolderMade(std::string_view /*folder*/) {}
  /// A copy of 1 MiB or more under way has come this far (done and total 0: waiting for a file another
  /// program holds).
  virtual void CopyUnderWay(uint64_t /*done*/, uint64_t /*total*/) {}
  virtual void Copied(const std::string& /*source*/, const std::string& /*target*/, uint64_t /*bytes*/) {}
  /// target was left as it is, up to date with source (the Setup value "update").
  virtual void LeftUpToDate(const std::string& /*source*/, const std::string& /*target*/, uint64_t /*bytes*/) {}
  /// A text block was written to path: bytes are what the file holds.
  virtual void TextWritten(const std::string& /*path*/, std::string_view /*bytes*/) {}
  /// A copy that could not be made, on the work line line: name as short as the line names it, and why.
  virtual void CopyFailed(size_t /*line*/, const std::string& /*name*/, const std::string& /*source*/,
                          const std::string& /*target*/, const std::string& /*reason*/) {}
  /// A target refused before anything is touched (a name the system would not make as named, the source
  /// itself, a second name for one target), and why: a failed copy too.
  virtual void TargetRefused(size_t line, const std::string& name, const std::string& source,
                             const std::string& target, const std::string& reason) {
    CopyFailed(line, name, source, target, reason);
  }
  /// A failure that concerns no single copy (a folder that cannot be made, a value that sets nothing).
  virtual void Failed(size_t /*line*/, const std::string& /*name*/, const std::string& /*what*/,
                      const std::string& /*reason*/) {}
  /// The run did what was asked, which may not be what was meant.
  virtual void Warned(size_t /*line*/, const std::string& /*name*/, const std::string& /*what*/,
                      const std::string& /*reason*/) {}
  /// The script asks for a prune (the Setup value "prune", set on line): told before the prune, or at a
  /// stop that keeps it from running.
  virtual void PruneAsked(size_t /*line*/) {}
  /// The prune is about to take path away; shown is how the status line names it.
  virtual void RemovalBegins(const std::string& /*path*/, std::string_view /*shown*/) {}
  /// The prune took path away (a folder's path ends in a backslash); deleted_outright: a file deleted
  /// rather than put in the Recycle Bin.
  virtual void Removed(const std::string& /*path*/, bool /*deleted_outright*/) {}
  /// The run has ended, and how.
  virtual void RunEnded(RunEnd) {}
};

/// The runner's side of the events: hands each to every listener, in the order they were added, and keeps
/// the few tallies the run itself decides by (failures before a prune, removals at a stop, a run that did
/// nothing), so that it never asks a listener.
class RunEvents {
 public:
  void Add(RunListener& listener) { listeners_.push_back(&listener); }

  void ReadingKnown(ScriptEncoding encoding) {
    for (RunListener* l : listeners_) l->ReadingKnown(encoding);
  }
  void LineBegins(size_t line) {
    for (RunListener* l : listeners_) l->LineBegins(line);
  }
  void WorkBegins(size_t line, WorkKind kind, std::string_view text) {
    work_line_ = line;
    for (RunListener* l : listeners_) l->WorkBegins(line, kind, text);
  }
  void FileBegins(const std::string& shown, uint64_t bytes) {
    for (RunListener* l : listeners_) l->FileBegins(shown, bytes);
  }
  void PassedOver(std::string_view name) {
    for (RunListener* l : listeners_) l->PassedOver(name);
  }
  void LeftOut(const std::string& source) {
    for (RunListener* l : listeners_) l->LeftOut(source);
  }
  void FolderMade(std::string_view folder) {
    for (RunListener* l : listeners_) l->FolderMade(folder);
  }
  void CopyUnderWay(uint64_t done, uint64_t total) {
    for (RunListener* l : listeners_) l->CopyUnderWay(done, total);
  }
  void Copied(const std::string& source, const std::string& target, uint64_t bytes) {
    did_something_ = true;
    for (RunListener* l : listeners_) l->Copied(source, target, bytes);
  }
  void LeftUpToDate(const std::string& source, const std::string& target, uint64_t bytes) {
    did_something_ = true;
    for (RunListener* l : listeners_) l->LeftUpToDate(source, target, bytes);
  }
  void TextWritten(const std::string& path, std::string_view bytes) {
    did_something_ = true;
    for (RunListener* l : listeners_) l->TextWritten(path, bytes);
  }
  /// On the line of the work under way.
  void CopyFailed(const std::string& name, const std::string& source, const std::string& target,
                  const std::string& reason) {
    ++failures_;
    for (RunListener* l : listeners_) l->CopyFailed(work_line_, name, source, target, reason);
  }
  void TargetRefused(const std::string& name, const std::string& source, const std::string& target,
                     const std::string& reason) {
    ++failures_;
    for (RunListener* l : listeners_) l->TargetRefused(work_line_, name, source, target, reason);
  }
  /// On the line of the work under way.
  void Fail(const std::string& name, const std::string& what, const std::string& reason) {
    FailAt(work_line_, name, what, reason);
  }
  void FailAt(size_t line, const std::string& name, const std::string& what, const std::string& reason) {
    ++failures_;
    for (RunListener* l : listeners_) l->Failed(line, name, what, reason);
  }
  void Warn(size_t line, const std::string& name, const std::string& what, const std::string& reason = {}) {
    for (RunListener* l : listeners_) l->Warned(line, name, what, reason);
  }
  void PruneAsked(size_t line) {
    for (RunListener* l : listeners_) l->PruneAsked(line);
  }
  void RemovalBegins(const std::string& path, std::string_view shown) {
    for (RunListener* l : listeners_) l->RemovalBegins(path, shown);
  }
  void Removed(const std::string& path, bool deleted_outright) {
    ++removed_;
    for (RunListener* l : listeners_) l->Removed(path, deleted_outright);
  }
  void RunEnded(RunEnd end) {
    for (RunListener* l : listeners_) l->RunEnded(end);
  }

  /// The failures told so far.
  size_t Failures() const { return failures_; }
  /// The entries a prune has taken away so far.
  size_t RemovedTotal() const { return removed_; }
  /// Nothing was copied, left up to date, written, removed, and nothing failed.
  bool DidNothing() const { return !did_something_ && failures_ == 0 && removed_ == 0; }

 private:
  std::vector<RunListener*> listeners_;
  size_t work_line_ = 0;
  size_t failures_ = 0;
  size_t removed_ = 0;
  bool did_something_ = false;
};
