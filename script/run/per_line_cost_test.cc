// What a line costs beside a folder of many megabytes: the bytes a run and a check allocate for each Copy
// line, counted by the program's own allocator, must not grow with the folders from the Setup values. A
// folder is worked out once per value, not again at each line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../check/check.h"
#include "runner_test_support.h"

namespace {

std::atomic<unsigned long long> allocated{0};

void* Allocate(size_t size) {
  allocated += size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every allocation of this test program goes through here, so that the bytes a run allocates are counted.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// A script whose Copy lines stand under a Destination, then a Source, of 16 MB: n pattern lines and n
// single-file lines under the first, n single-file lines under the second.
std::string Script(const ScriptRun& run, int n) {
  const std::string big = std::string(16 << 20, 'd');
  std::string script = "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + big + "\r\n[Copy]\r\n";
  for (int i = 0; i < n; ++i) script += "*.htm\r\na.htm\r\n";
  script += "[Setup]\r\nSource=" + std::string(16 << 20, 's') + "\r\n[Copy]\r\n";
  for (int i = 0; i < n; ++i) script += "a.htm\r\n";
  return script;
}

TEST(PerLineCost, ALineAllocatesTheSameBesideAFolderOfSixteenMegabytes) {
  ScriptRun run;
  run.Source("a.htm", "A");
  // The bytes allocated by a run, or a check, of the script with n lines of each kind.
  auto cost = [&](int n, bool check) {
    WriteFileBytes(run.host.script, Script(run, n));
    const unsigned long long before = allocated;
    if (check) CheckScript(run.files, {run.host.script, ""});
    else run.outcome = run.runner.RunScript({run.host.script, "", false});
    return allocated - before;
  };
  for (bool check : {false, true}) {
    SCOPED_TRACE(check ? "check" : "run");
    const unsigned long long twenty = cost(20, check), forty = cost(40, check);
    const double per_line = (static_cast<double>(forty) - static_cast<double>(twenty)) / 60;
    std::printf("%s: %.0f bytes a line (%llu MB for 20 lines of each kind)\n", check ? "check" : "run", per_line,
                twenty >> 20);
    EXPECT_LT(per_line, 64 * 1024) << "a line allocates less than 64 KB, whatever the folders' length";
  }
  EXPECT_EQ(run.outcome.report.Failures(), 40u * 3 + 40u) << "every line fails: each path is too long";
}

}  // namespace
