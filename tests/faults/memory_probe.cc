// Test helper: runs one copy script through the runner, as lumarixc.exe does, and prints how much memory
// the process held: "before=<bytes> peak=<bytes> error=<message>". A process reads its own counters; Wine
// reports zeros for another process's.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "../../lib/error.h"
#include "../../script/runner.h"

namespace {

// Drops the status texts: the run itself is what is measured.
class QuietHost : public RunnerHost {
 public:
  QuietHost(std::string script, std::string folder) : script_(std::move(script)), folder_(std::move(folder)) {}
  std::string ScriptPath() override { return script_; }
  std::string FallbackFolder() override { return folder_; }
  void ShowStatus(const std::string&, Colour) override {}
  void RepaintPoint() override {}
  void SetBusy(bool) override {}

 private:
  std::string script_;
  std::string folder_;
};

PROCESS_MEMORY_COUNTERS Counters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QuietHost host(argv[1], argc > 2 ? argv[2] : "");
  ScriptRunner runner(host);
  size_t before = Counters().WorkingSetSize;
  std::string error;
  try {
    runner.RunScript();
  } catch (const Error& e) {
    error = e.what();
  }
  std::printf("before=%zu peak=%zu error=%s\n", before, static_cast<size_t>(Counters().PeakWorkingSetSize),
              error.c_str());
  return 0;
}
