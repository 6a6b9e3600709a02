#pragma once
// The plan of a run as rows of a list: what a dry run of the script would do, one row per file (a line's
// hidden and system files passed over in one row), in the order the run would go, with a count and the
// bytes of each kind of row. Made from the dry run's report (kept with its files) and the exclusions its
// plan names; it decides nothing of its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../fs/file_operation.h"
#include "run_report.h"

/// One row: what the run would do to one file.
struct PlanRow {
  enum class Kind { kCopy, kUpToDate, kWrite, kExclude, kPassOver, kRecycle, kDelete, kFail, kWarning };
  Kind kind = Kind::kCopy;
  size_t line = 0;
  std::string source;  // copy, up to date, exclude
  std::string target;  // copy, up to date, write, remove; what a failure or warning concerns (may be empty)
  uint64_t bytes = 0;  // copy, up to date, write
  size_t count = 1;    // pass over: the files of its line; else 1
  std::string reason;  // would fail, warning: what and why
};
inline constexpr size_t kPlanRowKinds = 9;

/// The word a row's kind shows in the list: "copy", "up to date", "write", "exclude", "pass over", "remove"
/// (into the Recycle Bin), "delete" (outright), "would fail", "warning".
const char* PlanRowWord(PlanRow::Kind kind);

/// The columns a list of rows shows, and the text of a row in each: the line, the word of its kind (as
/// PlanRowWord; after a run, a failure says "failed"), the source, the target, the bytes, and the reason of
/// a failure or warning (for a pass-over row, how many files).
enum class PlanColumn { kLine, kAction, kSource, kTarget, kSize, kReason };
std::string PlanRowText(const PlanRow& row, PlanColumn column, bool after_run = false);

/// The rows of a dry run, as it goes. PlanFileSystem hands each operation to Planned; Rows then takes the
/// run's report, which must keep its files (RunRequest::keep_files).
class PlanRows {
 public:
  /// Takes what the report counts without a name: the entries the Setup value "exclude" leaves out, and the
  /// removals of a prune with the line that set it.
  void Planned(const FileOperation& operation);

  /// The rows in the order the run goes: by script line, a line's files in the order it handled them, then
  /// its exclusions, its passed-over files and its failures and warnings; the removals of a prune last,
  /// after the last line, as the run makes them. A failed copy is one row, with the reason of its failure.
  std::vector<PlanRow> Rows(const RunReport& report) const;

 private:
  std::vector<FileOperation> left_out_;
  std::vector<FileOperation> removed_;
};

/// How many rows of each kind (a pass-over row counts its files) and their bytes.
struct PlanCounts {
  std::array<size_t, kPlanRowKinds> files{};
  std::array<uint64_t, kPlanRowKinds> bytes{};
  size_t Of(PlanRow::Kind kind) const { return files[static_cast<size_t>(kind)]; }
  uint64_t BytesOf(PlanRow::Kind kind) const { return bytes[static_cast<size_t>(kind)]; }
  /// The files a prune would take away: into the Recycle Bin, and outright. A folder's row is no file.
  size_t recycled_files = 0;
  size_t deleted_files = 0;
  size_t removed_folders = 0;
};
PlanCounts CountRows(const std::vector<PlanRow>& rows);

/// The question before a run whose plan takes files or folders out of the Destination: "This run takes 3
/// files out of C:\out\: 3 files into the Recycle Bin, 1 file deleted outright, with no way back; 1 folder
/// left empty goes too." and what Yes and No do. Empty when the plan removes nothing.
std::string RemovalQuestion(const PlanCounts& counts, const std::string& destination);

/// The counts as the line above the list shows them: "3 to copy (1234 bytes), 1 to write (27 bytes), 2 up to
/// date, 1 excluded, 4 passed over, 3 to the Recycle Bin, 1 to delete, 1 would fail, 2 warnings"; a kind
/// with no row is left out, copy and would-fail excepted.
std::string PlanCountsText(const PlanCounts& counts);

/// The text of the box after a run that reached its end with failures, with warnings, or having done
/// nothing: RunWarningText's, or for warnings alone "The run reached its end with 2 warnings:" and the
/// warnings as "line N: NAME: REASON" by their lines, at most max_listed, then "and N more"; then offer as
/// the last line. Empty for a run that needs no such box.
std::string RunEndText(const RunReport& report, size_t max_listed, const std::string& offer);
