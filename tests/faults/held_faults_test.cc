// Files that another program holds (as a virus scanner, an indexer or an editor does), run through
// lumarixc.exe on real folders: a file held for a moment is copied or written after a short wait; one held
// for long fails with the reason that it is in use by another program, soon, and the other files are made;
// a stop ends the wait at once. (A part of a file locked by another program is waited for in the same way,
// but Wine does not enforce such locks on reads, so it is not tried here.)
#include <gtest/gtest.h>

#include <memory>

#include "faults_support.h"
#include "reliability_table.h"
#include "run/runner_test_support.h"

namespace faults {
namespace {

// Milliseconds since some moment, for the time a run takes.
ULONGLONG Now() { return GetTickCount64(); }

// The script of every case: a copy before and after the held file, then a text file.
std::string HeldScript(const ScriptRun& run) {
  return "[Setup]\r\nSource=" + run.src + "\r\nDestination=" + run.dst +
         "\r\n[Copy]\r\na.htm\r\nheld.htm\r\nb.htm\r\n[TextBegin]t.txt\r\nnew text\r\n[TextEnd]\r\n";
}

TEST(HeldFaults, AFileHeldForAMomentIsWaitedForAndOneHeldLongFailsSoon) {
  struct Case {
    const char* input;
    const char* held;    // src\ or dst\ and the file
    const char* access;  // as hold_file takes it
    const char* share;
    unsigned hold_ms;
    DWORD exit_code;
    std::string message;  // the failure's reason or the stop message after the system's text; <error N> for it
  };
  const Case cases[] = {
      {"a source file held for 1 s by another program that shares nothing", "src\\held.htm", "rw", "-", 1000, 0, ""},
      {"a target file held for 1 s by another program that shares nothing", "dst\\held.htm", "rw", "-", 1000, 0, ""},
      {"a text file's target held for 1 s by another program that shares nothing", "dst\\t.txt", "rw", "-", 1000,
       0, ""},
      {"a source file held for 20 s by another program that shares nothing", "src\\held.htm", "rw", "-", 20000, 3,
       "test.lumarix(6): error: cannot copy <src>held.htm to <dst>held.htm: <error 32>: the source file is in use "
       "by another program"},
      {"a target file held for 20 s by another program that shares nothing", "dst\\held.htm", "rw", "-", 20000, 3,
       "test.lumarix(6): error: cannot copy <src>held.htm to <dst>held.htm: <error 32>: the target file is in use "
       "by another program"},
      {"a text file's target held for 20 s by another program that shares nothing", "dst\\t.txt", "rw", "-", 20000,
       1, "Cannot create file <dst>t.txt: <error 32>: the file is in use by another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("held.htm", "H");
    run.Source("b.htm", "B");
    WriteFileBytes(run.dst + "held.htm", "old");
    WriteFileBytes(run.dst + "t.txt", "old");
    WriteFileBytes(run.host.script, HeldScript(run));
    const std::vector<std::string> before = Listing(run.dst);
    HeldFile holder(run.dir / c.held, c.access, c.share, c.hold_ms);
    ASSERT_EQ(holder.state(), "held");
    const ULONGLONG start = Now();
    const ChildResult result = RunChild("lumarixc.exe", {run.host.script}, run.dir.path());
    const ULONGLONG took = Now() - start;
    holder.Release();
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    std::string shown = Replaced(Replaced(result.err, run.src, "<src>"), run.dst, "<dst>");
    shown = Replaced(shown, ": " + run.files.ErrorText(32) + ":", ": <error 32>:");
    const std::vector<std::string> after = Listing(run.dst);
    std::vector<std::string> want = {"a.htm=A", "b.htm=B", "held.htm=H", "t.txt=new text\r\n"};
    if (c.exit_code == 0) {
      EXPECT_EQ(after, want);
      EXPECT_GE(took, c.hold_ms / 2) << "the run did not wait for the file";
    } else {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
      // Waited for about 2 s, not for as long as the file was held.
      EXPECT_LT(took, 8000u);
      want = c.exit_code == 1 ? std::vector<std::string>{"a.htm=A", "b.htm=B", "held.htm=H", "t.txt=old"}
                              : std::vector<std::string>{"a.htm=A", "b.htm=B", "held.htm=old", "t.txt=new text\r\n"};
      EXPECT_EQ(after, want) << "the other files made, the held one as it was";
    }
    const std::string message = Replaced(c.message, "<error 32>", run.files.ErrorText(32));
    const std::string did = c.exit_code == 0 ? "waited, then ran to the end (exit 0)"
                            : c.exit_code == 3
                                ? "waited about 2 s, then reported the copy as a failure of its line: " +
                                      message.substr(message.find("<dst>held.htm: ") + 15) +
                                      "; the lines after it ran (exit 3)"
                                : "waited about 2 s, then stopped: " + message + " (exit 1)";
    AddRow("Targets", c.input, did, Written(before, after));
  }
}

// A host that wants the run stopped from a given moment on.
class StoppingHost : public RecordingHost {
 public:
  explicit StoppingHost(ULONGLONG stop_at) : stop_at_(stop_at) {}
  bool StopWanted() override { return Now() >= stop_at_; }

 private:
  ULONGLONG stop_at_;
};

// A stop during the wait for a held file (a copy's or a text file's) ends the run at once, as stopped by the
// user, with the files made before it kept.
TEST(HeldFaults, AStopEndsTheWaitForAHeldFile) {
  struct Case {
    const char* what;
    const char* held;
    std::vector<std::string> want;
  } cases[] = {
      {"a copy", "src\\held.htm", {"a.htm=A", "held.htm=old", "t.txt=old"}},
      {"a text file", "dst\\t.txt", {"a.htm=A", "b.htm=B", "held.htm=H", "t.txt=old"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run;
    run.Source("a.htm", "A");
    run.Source("held.htm", "H");
    run.Source("b.htm", "B");
    WriteFileBytes(run.dst + "held.htm", "old");
    WriteFileBytes(run.dst + "t.txt", "old");
    HeldFile holder(run.dir / c.held, "rw", "-");
    ASSERT_EQ(holder.state(), "held");
    const ULONGLONG start = Now();
    StoppingHost host(start + 400);
    ScriptRunner runner(host, run.files);
    WriteFileBytes(run.host.script, HeldScript(run));
    const RunOutcome outcome = runner.RunScript({run.host.script, "", false});
    const ULONGLONG took = Now() - start;
    holder.Release();
    EXPECT_EQ(outcome.stop.value_or(""), kStoppedByUser);
    EXPECT_LT(took, 1500u) << "the wait went on after the stop";
    EXPECT_EQ(Listing(run.dst), c.want);
  }
}

}  // namespace
}  // namespace faults
