/*
 * Turns a run's events into what the host displays and into a list of file operations.
 * StatusListener keeps one running RunProgress, which its handlers update before Show passes it to
 * the host. OperationListing hands each operation to its callback at once, stamped with the line
 * last stored by WorkBegins or PruneAsked, so those events must come first.
 */
#include "run_listeners.h"

#include "runner.h"

namespace {

// A status for a copy of this many bytes or more is painted before the copy, so that a long copy never
// shows the name before it.
constexpr uint64_t kPaintBeforeCopy = 1024 * 1024;

}  // namespace

void StatusListener::ReadingKnown(ScriptEncoding encoding) {
  host_.ScriptReading(encoding);
  host_.ShowStatus("Start");
}

void StatusListener::FileBegins(const std::string& shown, uint64_t bytes) {
  if (bytes >= kPaintBeforeCopy) host_.ShowStatusNow(shown);
  else host_.ShowStatus(shown);
}

// done replaces the earlier figure instead of adding to it; bytes_done does not move until the
// file is handled.
void StatusListener::CopyUnderWay(uint64_t done, uint64_t total) {
  progress_.file_done = done;
  progress_.file_size = total;
  Show();
}

void StatusListener::RemovalBegins(const std::string&, std::string_view shown) {
  host_.ShowStatus("remove " + std::string(shown));
}

void StatusListener::RunEnded(RunEnd end) {
  if (end == RunEnd::kDone || end == RunEnd::kDoneWithFailures) host_.ShowIdle();
}

void StatusListener::Handled(uint64_t bytes) {
  ++progress_.files_done;
  progress_.bytes_done += bytes;
  // Cleared before Show, since the displays add file_done to bytes_done: a finished 3 MiB copy
  // would otherwise count as 6 MiB.
  progress_.file_done = progress_.file_size = 0;
  Show();
}

void StatusListener::Show() {
  // With a null totals_, totals_known stays false; once known, the totals are not asked for again.
  if (totals_ && !progress_.totals_known) totals_->TakeTotals(progress_);
  host_.ShowProgress(progress_);
}

void OperationListing::List(FileOperation::Kind kind, std::string source, std::string target) {
  FileOperation operation;
  operation.line = line_;
  operation.kind = kind;
  operation.source = std::move(source);
  operation.target = std::move(target);
  listed_(operation);
}

void OperationListing::FolderMade(std::string_view folder) {
  List(FileOperation::Kind::kMakeFolder, {}, std::string(folder));
}

void OperationListing::Copied(const std::string& source, const std::string& target, uint64_t) {
  List(FileOperation::Kind::kCopy, source, target);
}

void OperationListing::LeftUpToDate(const std::string& source, const std::string& target, uint64_t) {
  List(FileOperation::Kind::kUpToDate, source, target);
}

// Fills its own operation because List sets neither lines nor bytes.
void OperationListing::TextWritten(const std::string& path, std::string_view bytes) {
  FileOperation operation;
  operation.line = line_;
  operation.kind = FileOperation::Kind::kWrite;
  operation.target = path;
  operation.lines = TextLineCount(bytes);
  operation.bytes = bytes.size();
  listed_(operation);
}

void OperationListing::LeftOut(const std::string& source) { List(FileOperation::Kind::kExclude, source, {}); }

void OperationListing::Removed(const std::string& path, bool) { List(FileOperation::Kind::kRemove, {}, path); }
