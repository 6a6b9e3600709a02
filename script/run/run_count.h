#pragma once
// The totals of a run, counted alongside it: a plan of the same script (the dry run: the runner over a
// PlanFileSystem) runs on a second thread over file-system objects of its own, at a lower priority, and
// hands over only its finished totals. The run itself never waits for them. The plan takes each copy on
// trust (PlanFileSystem::TakeCopiesOnTrust): it looks at the sources as the run does, not at the targets,
// which made the count cost a tenth of the run on one processor; a copy that only its target makes fail
// (a read-only file in the way) is counted, and the run's done counts then stop short of the totals. The
// plan does not walk the prune, which adds nothing to the totals.
//
// The host that runs the script owns the count: it starts it before the run (RunRequest::totals) and ends
// it after.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "runner.h"

class RunCount : public RunTotals {
 public:
  /// Starts counting the run that `request` asks for, reading through `files`, which only the counting
  /// thread uses until this object is gone.
  RunCount(FileSystem& files, const RunRequest& request);
  /// Asks the plan to stop (it does before its next line or file) and waits for its thread.
  ~RunCount() override;
  RunCount(const RunCount&) = delete;
  RunCount& operator=(const RunCount&) = delete;

  /// Puts the totals into progress once the plan has counted them (totals_known); before, leaves it.
  void TakeTotals(RunProgress& progress) const override;

 private:
  void Count(FileSystem& files, RunRequest request);

  std::atomic<bool> stop_{false};
  std::atomic<bool> known_{false};
  // Written by the counting thread before known_ is set, read only after it is seen set.
  size_t files_ = 0;
  uint64_t bytes_ = 0;
  std::thread thread_;
};
