#include "check_run.h"

#include "../fs/file_operation.h"
#include "../fs/plan_file_system.h"
#include "../run/run_listeners.h"

namespace {

constexpr size_t kFirstRemovals = 5;

// A host that shows nothing and counts the lines read: the runner comes to a repaint point before each
// line, so that the count at a stop is the line the stop came on.
class CountingHost : public RunnerHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowIdle() override {}
  void RepaintPoint() override { ++lines_read; }
  void SetBusy(bool) override {}
  size_t lines_read = 0;
};

}  // namespace

RunFacts::RunFacts(FileSystem& files, const std::string& script, const std::string& fallback_folder) {
  PlanFileSystem plan(files);
  // What the plan does, line by line, as the dry run lists it.
  OperationListing listing([this](const FileOperation& operation) {
    switch (operation.kind) {
      case FileOperation::Kind::kCopy:
      case FileOperation::Kind::kUpToDate:
      case FileOperation::Kind::kWrite:
        lines_[operation.line].made.push_back({operation.source, operation.target});
        break;
      case FileOperation::Kind::kExclude: lines_[operation.line].left_out.push_back(operation.source); break;
      case FileOperation::Kind::kRemove:
        ++removals_;
        if (first_removals_.size() < kFirstRemovals) first_removals_.push_back(operation.target);
        break;
      case FileOperation::Kind::kMakeFolder: break;
    }
  });
  CountingHost host;
  ScriptRunner runner(host, plan);
  RunRequest request;
  request.script = script;
  request.fallback_folder = fallback_folder;
  request.listeners.push_back(&listing);
  outcome_ = runner.RunScript(request);
  stop_line_ = host.lines_read;
  for (const Problem& problem : outcome_.report.Problems()) lines_[problem.line].problems.push_back(&problem);
  too_long_text_ = files.ErrorText(fs_error::kNameTooLong);
  bad_name_text_ = files.ErrorText(fs_error::kInvalidName);
}
