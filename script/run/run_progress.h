#pragma once
// How far a run has come, as the runner tells its host (RunnerHost::ShowProgress), and the words a
// progress display shows for it.
#include <cstddef>
#include <cstdint>
#include <string>

/// Files count when they are handled: copied, written (a text block) or left up to date (the Setup value
/// "update"); a file that fails is not counted. The totals come from a plan of the same run (a dry run,
/// RunCount), counted by the same rule, and are known once the plan has reached its end.
struct RunProgress {
  size_t files_done = 0;
  uint64_t bytes_done = 0;    // the sizes of the files handled, without the copy under way
  bool totals_known = false;  // false: the plan is still counting
  size_t files_total = 0;
  uint64_t bytes_total = 0;
  // A copy of 1 MiB or more under way: its bytes so far and its size; both 0 otherwise.
  uint64_t file_done = 0;
  uint64_t file_size = 0;

  /// The bytes done, the copy under way included, against the total: 0 to 1; 0 while the totals are not
  /// known, 1 for a run of no bytes.
  double BytesFraction() const;
  /// The copy under way, in whole per cent (0 to 100), or -1 when none is.
  int FilePercent() const;
};

/// The totals of a run, known once something has counted them (RunCount, run_count.h).
class RunTotals {
 public:
  virtual ~RunTotals() = default;
  /// Puts the totals into progress once they are known (totals_known); before, leaves it.
  virtual void TakeTotals(RunProgress& progress) const = 0;
};

/// "3 of 40 files" (once the totals are known) or "3 files, counting..." (before).
std::string FilesText(const RunProgress& progress);
/// "1.2 of 210.0 MiB", or "1.2 MiB" before the totals are known (the copy under way included).
std::string BytesText(const RunProgress& progress);
/// "this file 45 %" while a copy of 1 MiB or more is under way, else empty.
std::string FileText(const RunProgress& progress);
/// The console's live line: files, bytes, the rate over `seconds` since the start ("45.1 MiB/s") and the
/// big file's percentage, separated by commas.
std::string ProgressLineText(const RunProgress& progress, double seconds);
