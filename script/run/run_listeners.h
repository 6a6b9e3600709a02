#pragma once
// The listeners of a run's events that show it: the status line and the progress (StatusListener), and the
// dry run's listing of what the run does to the file system (OperationListing).
#include <functional>

#include "../fs/file_operation.h"
#include "run_events.h"
#include "run_progress.h"

class RunnerHost;

/// The status line and the progress, on the host: "Start" once the reading is known, each file as it
/// begins (painted before it returns for a file of 1 MiB or more, a long copy that follows), each removal,
/// the idle look at the end of a run that reached it; the progress after each file handled (copied,
/// written, left up to date) and during a big copy, with the totals once totals has them.
class StatusListener : public RunListener {
 public:
  StatusListener(RunnerHost& host, const RunTotals* totals) : host_(host), totals_(totals) {}

  void ReadingKnown(ScriptEncoding encoding) override;
  void FileBegins(const std::string& shown, uint64_t bytes) override;
  void CopyUnderWay(uint64_t done, uint64_t total) override;
  void Copied(const std::string&, const std::string&, uint64_t bytes) override { Handled(bytes); }
  void LeftUpToDate(const std::string&, const std::string&, uint64_t bytes) override { Handled(bytes); }
  void TextWritten(const std::string&, std::string_view bytes) override { Handled(bytes.size()); }
  void CopyFailed(size_t, const std::string&, const std::string&, const std::string&, const std::string&) override {
    progress_.file_done = progress_.file_size = 0;  // a copy that failed is no longer under way
  }
  void RemovalBegins(const std::string& path, std::string_view shown) override;
  void RunEnded(RunEnd end) override;

 private:
  void Handled(uint64_t bytes);
  void Show();

  RunnerHost& host_;
  const RunTotals* totals_;
  RunProgress progress_;
};

/// Each change the run makes to the file system, as one FileOperation with the line it belongs to: the
/// folders made, the files copied, left up to date, written and left out, the entries removed. The dry
/// run's listing, and what a run over the in-memory file system is compared by.
class OperationListing : public RunListener {
 public:
  using Listed = std::function<void(const FileOperation&)>;
  explicit OperationListing(Listed listed) : listed_(std::move(listed)) {}

  void WorkBegins(size_t line, WorkKind, std::string_view) override { line_ = line; }
  void PruneAsked(size_t line) override { line_ = line; }
  void FolderMade(std::string_view folder) override;
  void Copied(const std::string& source, const std::string& target, uint64_t) override;
  void LeftUpToDate(const std::string& source, const std::string& target, uint64_t) override;
  void TextWritten(const std::string& path, std::string_view bytes) override;
  void LeftOut(const std::string& source) override;
  void Removed(const std::string& path, bool) override;

 private:
  void List(FileOperation::Kind kind, std::string source, std::string target);

  Listed listed_;
  size_t line_ = 0;
};
