// The runner over the in-memory file system: what needs no disk, run natively under the sanitizers too.
#include <gtest/gtest.h>

#include <string>

#include "../fs/memory_file_system.h"
#include "runner.h"

namespace {

// Shows nothing; asks the run to stop once it has been asked `stop_after` times, or once it has shown a
// status that begins with `stop_at`.
class StoppingHost : public RunnerHost {
 public:
  // The default stop_at is a line feed, so a status would have to begin with one to trigger the
  // stop; without a prefix of its own, a test relies on the count alone.
  explicit StoppingHost(int stop_after, std::string stop_at = "\n")
      : stop_at_(std::move(stop_at)), stop_after_(stop_after) {}
  void ShowStatus(const std::string& text) override {
    last_status = text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The limit becomes the number of questions asked so far: after 7 questions it is 7, and the
    // eighth is answered yes.
    if (text.rfind(stop_at_, 0) == 0) stop_after_ = asked;
  }
  void ShowIdle() override { ++idle; }
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
  void ScriptReading(ScriptEncoding) override { ++readings; }
  // The question is counted before the comparison, so stop_after is how many are answered no: 0
  // stops at the first, 10 at the eleventh. Once the answer is yes it stays yes, since asked only
  // grows and ShowStatus never sets the limit above it.
  bool StopWanted() override { return ++asked > stop_after_; }
  std::string last_status;
  int idle = 0, readings = 0, asked = 0;

 private:
  const std::string stop_at_;
  // Not const like stop_at_, because ShowStatus moves it when the awaited status appears.
  int stop_after_;
};

// A script longer than the look-ahead of 64 KiB, all ASCII, whose first Copy line comes after 80 KiB of
// Setup and comment lines: its reading is not known until that line.
std::string LateCopyScript() {
  std::string script = "[Setup]\r\nSource=c:\\src\r\nDestination=c:\\dst\r\n";
  while (script.size() < 80 * 1024) script += "; a comment line that says nothing at all\r\n";
  return script + "[Copy]\r\na.htm\r\n";
}

TEST(RunnerMemory, AStopBeforeTheReadingIsKnownEndsTheRunCleanly) {
  // Stopped at once, in the middle of the comment lines, and near the end of them.
  for (int stop_after : {0, 10, 1800}) {
    SCOPED_TRACE(stop_after);
    MemoryFileSystem files;
    files.AddFolder("c:\\src");
    files.AddFile("c:\\src\\a.htm", "page");
    files.AddFile("c:\\script.lumarix", LateCopyScript());
    StoppingHost host(stop_after);
    ScriptRunner runner(host, files);
    const RunOutcome outcome = runner.RunScript({"c:\\script.lumarix", "c:\\fallback"});
    // value_or turns a run without a stop message into "-", so a run that was not stopped fails
    // the comparison instead of reading an empty optional.
    EXPECT_EQ(outcome.stop.value_or("-"), kStoppedByUser);
    // Even when stopped this early, the outcome must carry a reading and the host must hear of it
    // exactly once.
    EXPECT_EQ(outcome.encoding, ScriptEncoding::kCodePage);
    EXPECT_EQ(host.readings, 1);
    EXPECT_EQ(host.last_status, "Start");
    EXPECT_EQ(host.idle, 0);
    FileInfo info;
    // The test never adds c:\dst, so Stat could find this file only if the run had copied it after
    // the stop was asked for.
    EXPECT_NE(files.Stat("c:\\dst\\a.htm", info), fs_error::kNone);
  }
}

// The counterpart of the test above: with a limit of about a billion questions the same script
// copies its page and goes idle once. This shows that the missing copy there comes from the stop
// and not from the script.
TEST(RunnerMemory, TheSameScriptRunToItsEndCopiesItsFile) {
  MemoryFileSystem files;
  files.AddFolder("c:\\src");
  files.AddFile("c:\\src\\a.htm", "page");
  files.AddFile("c:\\script.lumarix", LateCopyScript());
  StoppingHost host(1 << 30);
  ScriptRunner runner(host, files);
  const RunOutcome outcome = runner.RunScript({"c:\\script.lumarix", "c:\\fallback"});
  EXPECT_FALSE(outcome.stop);
  EXPECT_EQ(outcome.report.FilesCopied(), 1u);
  EXPECT_EQ(host.readings, 1);
  EXPECT_EQ(host.idle, 1);
}

}  // namespace

namespace {

// A row's script is appended directly to the three Setup lines, so it may begin with more Setup
// settings, as the prune row does, before it opens a section.
struct EndCase {
  const char* name;
  const char* script;  // after "[Setup]\r\nSource=c:\\src\r\nDestination=c:\\dst\r\n"
  int stop_after;      // the host asks to stop after this many questions
  const char* stop_at;  // or once it has shown a status that begins so
  RunEnd end;
  const char* stop;    // the stop message, "-" for none
};

TEST(RunnerMemory, TheOutcomeSaysHowTheRunEnded) {
  // In the prune row, the first status beginning with "remove " sets the limit. That removal is
  // still carried out and the next question ends the run, so one of the two stale files is gone
  // and the message counts 1.
  const EndCase cases[] = {
      {"done", "[Copy]\r\na.htm\r\n", 1 << 30, "\n", RunEnd::kDone, "-"},
      {"a missing file", "[Copy]\r\na.htm\r\nmissing.htm\r\n", 1 << 30, "\n", RunEnd::kDoneWithFailures, "-"},
      {"the user", "[Copy]\r\na.htm\r\n", 0, "\n", RunEnd::kStoppedByUser, "Stopped by the user"},
      {"a text file in a folder's place", "[TextBegin] sub\r\ntext\r\n[TextEnd]\r\n", 1 << 30, "\n",
       RunEnd::kStoppedByError, "Cannot create file c:\\dst\\sub: error 5: a folder of that name is in the way"},
      {"the user during a prune", "prune=delete\r\nprune-limit=all\r\n[Copy]\r\na.htm\r\n", 1 << 30,
       "remove ", RunEnd::kStoppedByUser, "Stopped by the user. 1 removed by the prune before the stop"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    files.AddFolder("c:\\src");
    files.AddFile("c:\\src\\a.htm", "page");
    files.AddFolder("c:\\dst");
    // This folder has the name that the text block row tries to write, which is what makes that
    // row end in an error.
    files.AddFolder("c:\\dst\\sub");
    files.AddFile("c:\\dst\\stale.htm", "old");
    files.AddFile("c:\\dst\\stale2.htm", "old");
    files.AddFile("c:\\script.lumarix",
                  std::string("[Setup]\r\nSource=c:\\src\r\nDestination=c:\\dst\r\n") + c.script);
    StoppingHost host(c.stop_after, c.stop_at);
    ScriptRunner runner(host, files);
    const RunOutcome outcome = runner.RunScript({"c:\\script.lumarix", "c:\\fallback"});
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(outcome.stop.value_or("-"), c.stop);
    // A stop message must be present exactly when Stopped() is true; failed lines alone, as with
    // missing.htm, leave it empty.
    EXPECT_EQ(outcome.Stopped(), outcome.stop.has_value());
    EXPECT_EQ(outcome.DoneWithFailures(), c.end == RunEnd::kDoneWithFailures);
  }
}

}  // namespace

namespace {

// Every event of a run, one short text each.
class EventLog : public RunListener {
 public:
  void ReadingKnown(ScriptEncoding) override { Add("reading"); }
  void WorkBegins(size_t line, WorkKind kind, std::string_view) override {
    // Any kind other than text, tree or pattern is logged as a copy, so a new WorkKind would
    // appear here as " copy" until it gets its own branch.
    Add("work " + std::to_string(line) + (kind == WorkKind::kText ? " text" : kind == WorkKind::kTree ? " tree"
                                          : kind == WorkKind::kPattern ? " pattern" : " copy"));
  }
  void FileBegins(const std::string& shown, uint64_t bytes) override { Add("file " + shown + " " + std::to_string(bytes)); }
  void PassedOver(std::string_view name) override { Add("passed over " + std::string(name)); }
  void LeftOut(const std::string& source) override { Add("left out " + source); }
  void FolderMade(std::string_view folder) override { Add("folder " + std::string(folder)); }
  void Copied(const std::string& source, const std::string& target, uint64_t) override {
    Add("copied " + source + " " + target);
  }
  void LeftUpToDate(const std::string&, const std::string& target, uint64_t) override { Add("up to date " + target); }
  void TextWritten(const std::string& path, std::string_view bytes) override {
    Add("written " + path + " " + std::to_string(bytes.size()));
  }
  void CopyFailed(size_t line, const std::string& name, const std::string&, const std::string&,
                  const std::string& reason) override {
    Add("failed " + std::to_string(line) + " " + name + ": " + reason);
  }
  void TargetRefused(size_t line, const std::string& name, const std::string&, const std::string&,
                     const std::string& reason) override {
    Add("refused " + std::to_string(line) + " " + name + ": " + reason);
  }
  void Failed(size_t line, const std::string&, const std::string& what, const std::string&) override {
    Add("failure " + std::to_string(line) + " " + what);
  }
  void Warned(size_t line, const std::string&, const std::string& what, const std::string&) override {
    Add("warning " + std::to_string(line) + " " + what);
  }
  void PruneAsked(size_t line) override { Add("prune " + std::to_string(line)); }
  void RemovalBegins(const std::string&, std::string_view shown) override { Add("removing " + std::string(shown)); }
  void Removed(const std::string& path, bool outright) override { Add("removed " + path + (outright ? " outright" : "")); }
  // The end is logged as its enumerator's number, so the expected texts depend on the order of
  // RunEnd: "end 0" for a run without failures, "end 1" for one with them.
  void RunEnded(RunEnd end) override { Add("end " + std::to_string(static_cast<int>(end))); }
  std::string text;

 private:
  void Add(const std::string& event) { text += event + "\n"; }
};

TEST(RunnerMemory, ARunTellsEachThingItDecidesAndDoesAsAnEvent) {
  struct Case {
    const char* name;
    const char* script;  // after the Setup lines of Source and Destination
    bool prune;          // the request lets the prune run
    const char* events;
  } cases[] = {
      {"copies, a pattern, a text block and a prune",
       "exclude=*.tmp\r\nupdate=yes\r\nprune=delete\r\nprune-limit=all\r\n[Copy]\r\na.htm sub\\a.htm\r\n*.* pics\\\r\n"
       "same.htm\r\n[TextBegin] t.txt\r\nx\r\n[TextEnd]\r\n",
       true,
       "reading\n"
       "work 9 copy\nfile sub\\a.htm 4\nfolder c:\\dst\\sub\ncopied c:\\src\\a.htm c:\\dst\\sub\\a.htm\n"
       "work 10 pattern\nfile a.htm 4\nfolder c:\\dst\\pics\ncopied c:\\src\\a.htm c:\\dst\\pics\\a.htm\n"
       "left out c:\\src\\b.tmp\npassed over h.htm\nfile same.htm 4\n"
       "copied c:\\src\\same.htm c:\\dst\\pics\\same.htm\n"
       "work 11 copy\nfile same.htm 4\nup to date c:\\dst\\same.htm\n"
       "work 12 text\nfile t.txt 3\nwritten c:\\dst\\t.txt 3\n"
       "prune 6\nremoving stale.htm\nremoved c:\\dst\\stale.htm\nend 0\n"},
      {"the same, counted: no prune", "prune=delete\r\nprune-limit=all\r\n[Copy]\r\nsame.htm\r\n", false,
       "reading\nwork 7 copy\nfile same.htm 4\ncopied c:\\src\\same.htm c:\\dst\\same.htm\nend 0\n"},
      {"a refused target, a missing source, a folder that cannot be made",
       "[Copy]\r\na.htm con.htm\r\nmissing.htm\r\na.htm same.htm\\a.htm\r\n", true,
       "reading\nwork 5 copy\nfile con.htm 4\nrefused 5 con.htm: names a device, not a file; nothing is written\n"
       "work 6 copy\nfailed 6 missing.htm: not found\n"
       "work 7 copy\nfile same.htm\\a.htm 4\nfailure 7 cannot make folder c:\\dst\\same.htm\n"
       "failed 7 same.htm\\a.htm: error 3\nend 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, since runs copy and remove files. same.htm lies on both sides with
    // equal content, so update=yes leaves it alone while the second row, without that setting,
    // copies it. As a file, it also blocks the folder that the third row needs.
    MemoryFileSystem files;
    files.AddFolder("c:\\src");
    files.AddFile("c:\\src\\a.htm", "page");
    files.AddFile("c:\\src\\b.tmp", "temp");
    files.AddFile("c:\\src\\h.htm", "hide", attribute::kHidden);
    files.AddFile("c:\\src\\same.htm", "same");
    files.AddFolder("c:\\dst");
    files.AddFile("c:\\dst\\same.htm", "same");
    files.AddFile("c:\\dst\\stale.htm", "old");
    files.AddFile("c:\\script.lumarix",
                  std::string("[Setup]\r\nSource=c:\\src\r\nDestination=c:\\dst\r\n") + c.script);
    StoppingHost host(1 << 30);
    ScriptRunner runner(host, files);
    EventLog log;
    RunRequest request{"c:\\script.lumarix", "c:\\fallback"};
    // The request holds a plain pointer to the log, so the log must outlive the run.
    request.listeners = {&log};
    request.prune = c.prune;
    runner.RunScript(request);
    // The whole text is compared, so an extra, missing or reordered event fails the row; for
    // instance, a folder must be reported after its file begins and before the copy is done.
    EXPECT_EQ(log.text, c.events);
  }
}

}  // namespace
