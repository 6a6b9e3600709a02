/*
 * Keeps two tallies of a run side by side: counters on the record of the current work line, and
 * totals for the whole run. BeginLine appends a record, and the calls that count files add to the
 * last one, so it has to come before them. Failures and warnings go into one list in the order
 * they arrive, which RunWarningText filters and sorts by line for the user.
 */
#include "run_report.h"

#include <algorithm>

#include "../../lib/utf8.h"

void RunReport::BeginLine(size_t line, LineRecord::Kind kind, std::string_view text) {
  LineRecord record;
  record.line = line;
  record.kind = kind;
  if (keep_files_) record.text = ShortenUtf8(text, kLineTextMax);
  lines_.push_back(std::move(record));
}

void RunReport::AddFile(const std::string& source, const std::string& target, uint64_t bytes,
                        FileRecord::Result result) {
  // The callers have already counted the file, so the totals hold even when no file records are
  // kept.
  if (!keep_files_) return;
  FileRecord file;
  file.line = Current().line;
  file.source = source;
  file.target = target;
  file.bytes = bytes;
  file.result = result;
  files_.push_back(std::move(file));
}

void RunReport::Copied(const std::string& source, const std::string& target, uint64_t bytes) {
  LineRecord& line = Current();
  ++line.copied;
  line.bytes += bytes;
  ++copied_;
  bytes_ += bytes;
  AddFile(source, target, bytes, FileRecord::Result::kCopied);
}

void RunReport::Written(const std::string& target, uint64_t bytes) {
  LineRecord& line = Current();
  ++line.written;
  line.bytes += bytes;
  ++written_;
  bytes_ += bytes;
  AddFile({}, target, bytes, FileRecord::Result::kWritten);
}

// The size goes only into the file record, not into the line's bytes or the run's, which count
// just what was copied or written.
void RunReport::UpToDate(const std::string& source, const std::string& target, uint64_t bytes) {
  ++Current().up_to_date;
  ++up_to_date_;
  AddFile(source, target, bytes, FileRecord::Result::kUpToDate);
}

void RunReport::CopyFailed(const std::string& name, const std::string& source, const std::string& target,
                           const std::string& reason) {
  ++Current().failed;
  AddFile(source, target, 0, FileRecord::Result::kFailed);
  // Fail appends the problem that the next two lines complete through back(), so it has to run
  // first.
  Fail(name, "cannot copy " + source + " to " + target, reason);
  problems_.back().source = source;
  problems_.back().target = target;
}

void RunReport::Fail(const std::string& name, const std::string& what, const std::string& reason) {
  problems_.push_back({Current().line, Problem::Level::kError, name, what, reason, {}, {}});
  ++failures_;
}

// Takes the line from the caller and leaves the line records alone, so it works even before the
// first BeginLine.
void RunReport::FailAt(size_t line, const std::string& name, const std::string& what, const std::string& reason) {
  problems_.push_back({line, Problem::Level::kError, name, what, reason, {}, {}});
  ++failures_;
}

// Leaves failures_ as it is, because Warnings() is the size of the problem list less that count.
void RunReport::Warn(size_t line, const std::string& name, const std::string& what, const std::string& reason) {
  problems_.push_back({line, Problem::Level::kWarning, name, what, reason, {}, {}});
}

std::string CheckHint(const std::string& check_command) {
  return check_command + " explains the script line by line, with a fix for each trap.";
}

std::string RunWarningText(const RunReport& report, size_t max_listed, const std::string& hint) {
  const bool failed = report.Failures() > 0;
  if (!failed && !report.DidNothing()) return {};
  std::string text = failed ? "The run reached its end, but " + std::to_string(report.Failures()) +
                                  (report.Failures() == 1 ? " file or folder" : " files or folders") +
                                  " could not be made:"
                            : std::string("The run reached its end, but nothing was copied or written:");
  // By their lines: a prune's and the whole script's words come when the run ends, after later lines'.
  std::vector<const Problem*> listed;
  for (const Problem& problem : report.Problems())
    if (problem.IsError() == failed) listed.push_back(&problem);
  // Stable, so that two problems of one line stay in the order they were reported.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Problem* a, const Problem* b) { return a->line < b->line; });
  for (size_t i = 0; i < listed.size() && i < max_listed; ++i) {
    const Problem& problem = *listed[i];
    text += "\nline " + std::to_string(problem.line) + ": ";
    // A problem with no name, such as one about the whole script, falls back to its what and
    // reason.
    if (!problem.name.empty() && !problem.reason.empty()) text += problem.name + ": " + problem.reason;
    else text += problem.Text();
  }
  // With 25 problems and max_listed 20, this adds "and 5 more".
  if (listed.size() > max_listed) text += "\nand " + std::to_string(listed.size() - max_listed) + " more";
  text += "\n" + hint;
  return text;
}
