#include "run_count.h"

#include "../../lib/background_thread.h"
#include "../fs/plan_file_system.h"

namespace {

// The plan's host: shows nothing, keeps the last progress (what the plan would have done at its end), and
// stops when the run it counts for has ended.
class CountingHost : public RunnerHost {
 public:
  explicit CountingHost(const std::atomic<bool>& stop) : stop_(stop) {}
  void ShowStatus(const std::string&) override {}
  void ShowIdle() override {}
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
  bool StopWanted() override { return stop_.load(std::memory_order_relaxed); }
  void ShowProgress(const RunProgress& progress) override { last = progress; }
  RunProgress last;

 private:
  const std::atomic<bool>& stop_;
};

}  // namespace

RunCount::RunCount(FileSystem& files, const RunRequest& request)
    : thread_([this, &files, request] { Count(files, request); }) {}

RunCount::~RunCount() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

void RunCount::Count(FileSystem& files, RunRequest request) {
  // The run goes first: on a busy or single processor the count takes the time the run leaves.
  RunInTheBackground();
  request.keep_files = false;
  request.count_files = nullptr;
  try {
    PlanFileSystem plan(files, [](const FileOperation&) {});
    // The run looks at each target itself; the count only needs to know that a copy comes.
    plan.TakeCopiesOnTrust();
    CountingHost host(stop_);
    ScriptRunner runner(host, plan);
    const RunOutcome outcome = runner.RunScript(request);
    // A plan stopped with the run, or short of memory, counted only part of it. One stopped by an error
    // counted what the run does up to the same error.
    if (outcome.end == RunEnd::kStoppedByUser || outcome.end == RunEnd::kOutOfMemory) return;
    files_ = host.last.files_done;
    bytes_ = host.last.bytes_done;
    known_.store(true, std::memory_order_release);
  } catch (...) {
    // No totals: the run shows its progress without them. Nothing may leave the thread.
  }
}

void RunCount::TakeTotals(RunProgress& progress) const {
  if (!known_.load(std::memory_order_acquire)) return;
  progress.totals_known = true;
  progress.files_total = files_;
  progress.bytes_total = bytes_;
}
