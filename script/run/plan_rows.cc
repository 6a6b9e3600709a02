/*
 * Turns the outcome of a dry run into rows, counts and the texts shown with them. Planned gathers
 * exclusions and removals while the run goes; Rows, called once it has ended, joins them with the
 * report's files, passed-over counts and problems. CountRows sums the finished rows, and
 * PlanCountsText and RemovalQuestion put those sums into words, so that they agree with the list.
 * RunEndText stands apart and works from a report alone.
 */
#include "plan_rows.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "../../lib/text.h"

const char* PlanRowWord(PlanRow::Kind kind) {
  switch (kind) {
    case PlanRow::Kind::kCopy: return "copy";
    case PlanRow::Kind::kUpToDate: return "up to date";
    case PlanRow::Kind::kWrite: return "write";
    case PlanRow::Kind::kExclude: return "exclude";
    case PlanRow::Kind::kPassOver: return "pass over";
    case PlanRow::Kind::kRecycle: return "remove";
    case PlanRow::Kind::kDelete: return "delete";
    case PlanRow::Kind::kFail: return "would fail";
    case PlanRow::Kind::kWarning: return "warning";
  }
  return "";
}

// A size of 0 is still shown as "0" for a copy, an up-to-date file or a write; the other kinds get
// an empty cell, since their bytes mean nothing.
std::string PlanRowText(const PlanRow& row, PlanColumn column, bool after_run) {
  switch (column) {
    case PlanColumn::kLine: return std::to_string(row.line);
    case PlanColumn::kAction: return after_run && row.kind == PlanRow::Kind::kFail ? "failed" : PlanRowWord(row.kind);
    case PlanColumn::kSource: return row.source;
    case PlanColumn::kTarget: return row.target;
    case PlanColumn::kSize:
      return row.kind == PlanRow::Kind::kCopy || row.kind == PlanRow::Kind::kUpToDate ||
                     row.kind == PlanRow::Kind::kWrite
                 ? std::to_string(row.bytes)
                 : std::string();
    case PlanColumn::kReason: return row.reason;
  }
  return {};
}

// Copies and writes are dropped here because Rows takes them from the report; keeping them too
// would list a file twice. Both lists keep the order of arrival, which Rows relies on.
void PlanRows::Planned(const FileOperation& operation) {
  if (operation.kind == FileOperation::Kind::kExclude) left_out_.push_back(operation);
  else if (operation.kind == FileOperation::Kind::kRemove) removed_.push_back(operation);
}

namespace {

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A result outside the four cases becomes a failure, so that it cannot pass for a finished copy.
PlanRow::Kind KindOf(FileRecord::Result result) {
  switch (result) {
    case FileRecord::Result::kCopied: return PlanRow::Kind::kCopy;
    case FileRecord::Result::kWritten: return PlanRow::Kind::kWrite;
    case FileRecord::Result::kUpToDate: return PlanRow::Kind::kUpToDate;
    case FileRecord::Result::kFailed: return PlanRow::Kind::kFail;
  }
  return PlanRow::Kind::kFail;
}

PlanRow Row(PlanRow::Kind kind, size_t line) {
  PlanRow row;
  row.kind = kind;
  row.line = line;
  return row;
}

// The order within one line: its files, then what it left out and passed over, then its failures and warnings.
enum Stage { kFiles, kLeftOut, kPassedOver, kProblems };

}  // namespace

std::vector<PlanRow> PlanRows::Rows(const RunReport& report) const {
  // A copy that fails is both a file of its line and a failure: the failure's words, "cannot copy S to T",
  // name the file, and give the row its reason.
  std::multimap<std::pair<size_t, std::string>, size_t> copy_failures;
  const std::vector<Problem>& problems = report.Problems();
  // Keyed by line and words, with the problem's index as the value. A multimap, because one line
  // can fail twice with the same words. Warnings stay out and get rows of their own below.
  for (size_t i = 0; i < problems.size(); ++i)
    if (problems[i].IsError()) copy_failures.emplace(std::make_pair(problems[i].line, problems[i].what), i);
  // Marks the problems whose reason a file row already gives, so that the last loop does not list
  // them again.
  std::vector<bool> told(problems.size(), false);

  // The stage is kept beside the row because the kind cannot stand in for it: a kFail row may be a
  // file of its line or a problem without a file.
  struct Keyed {
    size_t line;
    Stage stage;
    PlanRow row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(report.Files().size() + left_out_.size() + problems.size());
  for (const FileRecord& file : report.Files()) {
    PlanRow row = Row(KindOf(file.result), file.line);
    row.source = file.source;
    row.target = file.target;
    row.bytes = file.bytes;
    if (file.result == FileRecord::Result::kFailed) {
      // The words must match the report's own to the letter. Without a match the file's row has no
      // reason, and the problem gets a second row.
      const auto at = copy_failures.find({file.line, "cannot copy " + file.source + " to " + file.target});
      if (at != copy_failures.end()) {
        row.reason = problems[at->second].reason;
        told[at->second] = true;
        // Each failure is used once: a second file with the same line and words finds the next
        // entry, not this one again.
        copy_failures.erase(at);
      }
    }
    keyed.push_back({file.line, kFiles, std::move(row)});
  }
  for (const FileOperation& operation : left_out_) {
    PlanRow row = Row(PlanRow::Kind::kExclude, operation.line);
    row.source = operation.source;
    keyed.push_back({operation.line, kLeftOut, std::move(row)});
  }
  for (const LineRecord& line : report.Lines()) {
    if (line.passed_over == 0) continue;
    PlanRow row = Row(PlanRow::Kind::kPassOver, line.line);
    row.count = line.passed_over;
    row.reason = Counted(line.passed_over, "hidden or system file", "hidden or system files");
    keyed.push_back({line.line, kPassedOver, std::move(row)});
  }
  for (size_t i = 0; i < problems.size(); ++i) {
    if (told[i]) continue;
    const Problem& problem = problems[i];
    PlanRow row = Row(problem.IsError() ? PlanRow::Kind::kFail : PlanRow::Kind::kWarning, problem.line);
    row.target = problem.name;
    row.reason = problem.Text();
    keyed.push_back({problem.line, kProblems, std::move(row)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.line != b.line ? a.line < b.line : a.stage < b.stage;
  });

  std::vector<PlanRow> rows;
  rows.reserve(keyed.size() + removed_.size());
  for (Keyed& k : keyed) rows.push_back(std::move(k.row));
  // The prune comes after the last line; its removals are listed as it makes them, each with the line that
  // asked for it.
  const std::set<std::string> outright(report.DeletedOutrightPaths().begin(), report.DeletedOutrightPaths().end());
  for (const FileOperation& operation : removed_) {
    // The path must be spelled as in the report; one not found there counts as recycled.
    const bool deleted = outright.count(operation.target) > 0;
    PlanRow row = Row(deleted ? PlanRow::Kind::kDelete : PlanRow::Kind::kRecycle, operation.line);
    row.target = operation.target;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The kind's number is the index into both arrays, so kPlanRowKinds must grow with the enum.
PlanCounts CountRows(const std::vector<PlanRow>& rows) {
  PlanCounts counts;
  for (const PlanRow& row : rows) {
    const size_t kind = static_cast<size_t>(row.kind);
    counts.files[kind] += row.count;
    counts.bytes[kind] += row.bytes;
    if (row.kind == PlanRow::Kind::kRecycle || row.kind == PlanRow::Kind::kDelete) {
      // A trailing backslash marks a folder. The folder is still in files[kind]: two recycled
      // files and one folder give 3 for Of(kRecycle), but 2 in recycled_files.
      if (EndsWithBackslash(row.target)) ++counts.removed_folders;
      else if (row.kind == PlanRow::Kind::kRecycle) ++counts.recycled_files;
      else ++counts.deleted_files;
    }
  }
  return counts;
}

std::string PlanCountsText(const PlanCounts& counts) {
  using K = PlanRow::Kind;
  std::vector<std::string> parts;
  parts.push_back(std::to_string(counts.Of(K::kCopy)) + " to copy (" + std::to_string(counts.BytesOf(K::kCopy)) +
                  " bytes)");
  if (counts.Of(K::kWrite))
    parts.push_back(std::to_string(counts.Of(K::kWrite)) + " to write (" + std::to_string(counts.BytesOf(K::kWrite)) +
                    " bytes)");
  if (counts.Of(K::kUpToDate)) parts.push_back(std::to_string(counts.Of(K::kUpToDate)) + " up to date");
  if (counts.Of(K::kExclude)) parts.push_back(std::to_string(counts.Of(K::kExclude)) + " excluded");
  if (counts.Of(K::kPassOver)) parts.push_back(std::to_string(counts.Of(K::kPassOver)) + " passed over");
  // Counts rows, emptied folders included, so it can exceed the number of files RemovalQuestion
  // names.
  if (counts.Of(K::kRecycle)) parts.push_back(std::to_string(counts.Of(K::kRecycle)) + " to the Recycle Bin");
  if (counts.Of(K::kDelete)) parts.push_back(std::to_string(counts.Of(K::kDelete)) + " to delete");
  parts.push_back(std::to_string(counts.Of(K::kFail)) + " would fail");
  if (counts.Of(K::kWarning)) parts.push_back(Counted(counts.Of(K::kWarning), "warning", "warnings"));
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

// For 3 recycled, 1 deleted and 2 folders, taken is 4: "4 files out of", then "3 files into the
// Recycle Bin", a comma, "1 file deleted outright", and after a semicolon "2 folders left empty go
// too".
std::string RemovalQuestion(const PlanCounts& counts, const std::string& destination) {
  const size_t taken = counts.recycled_files + counts.deleted_files;
  if (taken + counts.removed_folders == 0) return {};
  std::string text = taken ? "This run takes " + Counted(taken, "file", "files") + " out of " + destination + ":"
                           : "This run takes only empty folders out of " + destination + ":";
  if (counts.recycled_files)
    text.append(" ").append(Counted(counts.recycled_files, "file", "files")).append(" into the Recycle Bin");
  if (counts.recycled_files && counts.deleted_files) text += ",";
  if (counts.deleted_files)
    text.append(" ").append(Counted(counts.deleted_files, "file", "files")).append(" deleted outright, with no way back");
  // With no files before it, the folder clause follows the colon directly and needs a space, not a
  // semicolon.
  if (counts.removed_folders)
    text.append(taken ? "; " : " ")
        .append(Counted(counts.removed_folders, "folder left empty goes too", "folders left empty go too"));
  return text + ".\n\nRun the script now? No changes nothing; Preview lists each file first.";
}

// RunWarningText's answer wins whenever it has one; the list below is for a run with warnings that
// it has no text for. With no warnings either, the empty text is returned.
std::string RunEndText(const RunReport& report, size_t max_listed, const std::string& offer) {
  std::string text = RunWarningText(report, max_listed, offer);
  if (!text.empty() || report.Warnings() == 0) return text;
  text = "The run reached its end with " + Counted(report.Warnings(), "warning:", "warnings:");
  std::vector<const Problem*> listed;
  for (const Problem& problem : report.Problems())
    if (!problem.IsError()) listed.push_back(&problem);
  // Sorted before the cut, so that the warnings shown are those of the lowest lines; those of one
  // line keep the report's order.
  std::stable_sort(listed.begin(), listed.end(), [](const Problem* a, const Problem* b) { return a->line < b->line; });
  for (size_t i = 0; i < listed.size() && i < max_listed; ++i) {
    const Problem& problem = *listed[i];
    text += "\nline " + std::to_string(problem.line) + ": ";
    // Without both a name and a reason, the problem's own full text is used, which avoids a
    // dangling colon.
    if (!problem.name.empty() && !problem.reason.empty()) text += problem.name + ": " + problem.reason;
    else text += problem.Text();
  }
  // With 7 warnings and a max_listed of 5, this adds "and 2 more".
  if (listed.size() > max_listed) text += "\nand " + std::to_string(listed.size() - max_listed) + " more";
  return text + "\n" + offer;
}
