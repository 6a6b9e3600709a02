#include "run_count.h"

#include "../../lib/background_thread.h"
#include "../fs/plan_file_system.h"

namespace {

// The plan's host: shows nothing, and stops when the run it counts for has ended.
class CountingHost : public RunnerHost {
 public:
  explicit CountingHost(const std::atomic<bool>& stop) : stop_(stop) {}
  void ShowStatus(const std::string&) override {}
  void ShowIdle() override {}
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
  bool StopWanted() override { return stop_.load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool>& stop_;
};

// Counts the files the plan handles (copied, left up to date, written) and their bytes, by the rule the
// run's progress counts them.
class Counter : public RunListener {
 public:
  void Copied(const std::string&, const std::string&, uint64_t bytes) override { Add(bytes); }
  void LeftUpToDate(const std::string&, const std::string&, uint64_t bytes) override { Add(bytes); }
  void TextWritten(const std::string&, std::string_view bytes) override { Add(bytes.size()); }
  size_t files = 0;
  uint64_t bytes = 0;

 private:
  void Add(uint64_t size) {
    ++files;
    bytes += size;
  }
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
  try {
    Counter counter;
    request.keep_files = false;
    request.totals = nullptr;
    request.listeners = {&counter};
    request.prune = false;
    PlanFileSystem plan(files);
    // The run looks at each target itself; the count only needs to know that a copy comes.
    plan.TakeCopiesOnTrust();
    CountingHost host(stop_);
    ScriptRunner runner(host, plan);
    const RunOutcome outcome = runner.RunScript(request);
    // A plan stopped with the run, or short of memory, counted only part of it. One stopped by an error
    // counted what the run does up to the same error.
    if (outcome.end == RunEnd::kStoppedByUser || outcome.end == RunEnd::kOutOfMemory) return;
    files_ = counter.files;
    bytes_ = counter.bytes;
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
