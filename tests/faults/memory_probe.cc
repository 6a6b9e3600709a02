// Test helper: runs one copy script through the runner, as lumarixc.exe does, or checks it as
// "lumarixc --check" does (memory_probe --check SCRIPT), and prints how much memory the process held:
// "before=<bytes> peak=<bytes> error=<message>". A process reads its own counters; Wine reports zeros for
// another process's.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "../../lib/error.h"
#include "../../script/check/check.h"
#include "../../script/run/runner.h"
#include "../../script/fs/win32_file_system.h"

namespace {

// Drops the status texts: the run itself is what is measured.
class QuietHost : public RunnerHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowIdle() override {}
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
};

PROCESS_MEMORY_COUNTERS Counters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && std::string(argv[1]) == "--check";
  if (check) --argc, ++argv;
  if (argc < 2) return 2;
  QuietHost host;
  Win32FileSystem files;
  ScriptRunner runner(host, files);
  size_t before = Counters().WorkingSetSize;
  std::string error;
  if (check) {
    try {
      CheckScript(files, {argv[1], argc > 2 ? argv[2] : ""});
    } catch (const std::exception& e) {
      error = e.what();
    }
  } else {
    RunOutcome outcome = runner.RunScript({argv[1], argc > 2 ? argv[2] : ""});
    error = outcome.stop.value_or("");
  }
  std::printf("before=%zu peak=%zu error=%s\n", before, static_cast<size_t>(Counters().PeakWorkingSetSize),
              error.c_str());
  return 0;
}
