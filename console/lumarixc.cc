// lumarixc [OPTIONS] SCRIPT [FOLDER]: runs one copy script with no window. Every non-empty status text
// goes to standard output as one line. When the run ends, each failure and warning goes to standard error
// as "SCRIPT(LINE): error: ..." or "SCRIPT(LINE): warning: ...", the form editors and build tools jump from;
// a run that stops on an error (running out of memory included) puts its message last, on a line of its
// own. An internal error (a fault, an exception that is not the program's own) puts "lumarixc: internal
// error: ..." on standard error. Exit codes: 0 done, 1 stopped by an error, 2 wrong arguments, 3 done but
// some file or folder could not be made, 70 internal error. It never opens a file manager, whatever the
// script's "explorer" value says.
//
// The arguments are read wide, so a script path or folder may hold any character. Every text goes out as
// console_output.h says: to a console window as UTF-16, to a pipe or file in the script's reading (UTF-8,
// or, for a script read in the code page, the code page's bytes, a character it lacks as "?").
//
// A dry run (-n) runs the same runner over a plan of the file system: standard output carries the plan,
// one "SCRIPT(LINE): copy|make folder|write ..." line per operation, instead of the status texts; failures,
// warnings, stop and exit code are those the real run would meet without writing anything. "--check"
// checks the script line by line instead (check_command.h): exit 4 when it finds something to look at.
// The options are read by options.cc.
#include <windows.h>

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "../lib/ansi.h"
#include "../lib/app_info.h"
#include "../lib/error.h"
#include "../lib/fault_report.h"
#include "../lib/program_path.h"
#include "../lib/test_fault.h"
#include "../lib/wide.h"
#include "../script/fs/plan_file_system.h"
#include "../script/run/report_output.h"
#include "../script/run/run_count.h"
#include "../script/run/run_listeners.h"
#include "../script/run/runner.h"
#include "../script/fs/script_files.h"
#include "../script/fs/win32_file_system.h"
#include "check_command.h"
#include "console_output.h"
#include "options.h"
#include "progress_line.h"
#include "report_path.h"

#ifdef __MINGW32__
// The arguments are taken as given: no wildcard expansion by the C run-time.
int _dowildcard = 0;
#endif

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kFlushAt = 64 * 1024;


// Status lines gathered into one buffer and written in large pieces, not one write per line (and converted
// for the handle a piece at a time). A live line on the console is taken off before they are written.
class StatusOutput {
 public:
  explicit StatusOutput(ConsoleStream& stream) : stream_(stream) { buffer_.reserve(kFlushAt + 4096); }
  ~StatusOutput() { Flush(); }
  void Line(const std::string& text) {
    buffer_ += text;
    buffer_ += kLineEnd;
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Flush() {
    if (live_ && !buffer_.empty()) live_->Clear();
    stream_.Write(buffer_);
    buffer_.clear();
  }
  void SetLiveLine(ProgressLine* live) { live_ = live; }

 private:
  ConsoleStream& stream_;
  std::string buffer_;
  ProgressLine* live_ = nullptr;
};

// Ctrl+C and Ctrl+Break seen so far. The first asks the run to stop: it ends as stopped, with the failures
// so far, "Stopped by the user." and its report. A second ends the program at once (the system's own
// handler), which leaves every target whole or as it was all the same.
std::atomic<int> interrupts{0};

BOOL WINAPI OnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return ++interrupts == 1 ? TRUE : FALSE;
}

// Shows the status texts, or, in a dry run, nothing: standard output carries the plan then. Both outputs
// take the script's reading as soon as it is known. With a live line, the progress goes to it, below the
// status lines written so far.
class ConsoleHost : public RunnerHost {
 public:
  ConsoleHost(StatusOutput& out, ConsoleStream& out_stream, ConsoleStream& err_stream, bool show_status,
              ProgressLine* live)
      : out_(out), out_stream_(out_stream), err_stream_(err_stream), show_status_(show_status), live_(live) {}
  void ShowProgress(const RunProgress& progress) override {
    if (!live_ || !live_->Due()) return;
    out_.Flush();
    live_->Draw(progress);
  }
  void ShowStatus(const std::string& text) override {
    if (show_status_ && !text.empty()) out_.Line(text);
  }
  void ShowIdle() override {}
  void RepaintPoint() override {}
  void SetBusy(bool) override {}
  bool StopWanted() override { return interrupts.load() > 0; }
  void ScriptReading(ScriptEncoding encoding) override {
    out_.Flush();  // nothing is waiting before the first status text; kept so for any order
    out_stream_.SetEncoding(encoding);
    err_stream_.SetEncoding(encoding);
  }

 private:
  StatusOutput& out_;
  ConsoleStream& out_stream_;
  ConsoleStream& err_stream_;
  bool show_status_;
  ProgressLine* live_;
};

std::string Located(const std::string& script, size_t line) { return script + "(" + std::to_string(line) + "): "; }

// The report's failures and warnings, one line each, in the order the lines ran.
std::string ProblemLines(const std::string& script, const RunReport& report) {
  std::string lines;
  for (const Problem& problem : report.Problems())
    lines += Located(script, problem.line) + (problem.IsError() ? "error: " : "warning: ") +
             OneLine(problem.Text()) + kLineEnd;
  return lines;
}

// "lumarixc (Lumarix) 1.0.0.0", from the program file's version resource.
std::string VersionText() {
  TAppInfo info;
  info.Language = "041D";
  info.FileName = ProgramFileName();
  info.ReadVersionInfo();
  return "lumarixc (" + info.ProductName + ") " + info.FileVersion + kLineEnd;
}

double SecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

// The program starts at wmain, so the C run-time hands the arguments over as the system holds them, in
// UTF-16, split by the same rules as the narrow ones; inside they are UTF-8.
int wmain(int argc, wchar_t** argv) {
  ConsoleStream out_stream(GetStdHandle(STD_OUTPUT_HANDLE)), err(GetStdHandle(STD_ERROR_HANDLE));
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(WideToUtf8(argv[i]));
  ConsoleOptions options;
  std::string usage_error;
  if (!ParseOptions(args, options, usage_error)) {
    err.Write("lumarixc: " + usage_error + kLineEnd + UsageLine() + kLineEnd);
    return 2;
  }
  if (options.help || options.version) {
    out_stream.Write(options.help ? HelpText() : VersionText());
    return 0;
  }
  // --check: the script is checked line by line, not run (exit 0, 4 or 1).
  if (options.check) return RunCheckCommand(options.script, options.folder);
  // A report that would replace the script, or go to a device, is refused before anything runs.
  if (options.report) {
    const std::string refused = ReportPathRefusedBeforeRun(*options.report, options.script);
    if (!refused.empty()) {
      err.Write("lumarixc: " + refused + kLineEnd + UsageLine() + kLineEnd);
      return 2;
    }
  }
  StatusOutput out(out_stream);
  // A fault or a foreign exception: what was said so far, then the internal error, exit code 70.
  InstallFaultHandler([&out, &err](const char* description) {
    out.Flush();
    err.Write(std::string("lumarixc: internal error: ") + description + kLineEnd);
  });
  // The live line: only on a console window, and only for a run that copies (a dry run's output is its plan).
  std::optional<ProgressLine> live;
  if (err.IsConsole() && !options.no_progress && !options.dry_run) live.emplace(GetStdHandle(STD_ERROR_HANDLE));
  out.SetLiveLine(live ? &*live : nullptr);
  ConsoleHost host(out, out_stream, err, !options.dry_run, live ? &*live : nullptr);
  SetConsoleCtrlHandler(OnInterrupt, TRUE);
  Win32FileSystem disk;
  Win32FileSystem count_disk;  // the live line's totals are counted through it, on a thread of their own
  PlanFileSystem plan(disk);
  OperationListing listing([&](const FileOperation& operation) {
    out.Line(Located(options.script, operation.line) + OneLine(OperationText(operation)));
  });
  ScriptRunner runner(host, options.dry_run ? static_cast<FileSystem&>(plan) : disk);
  RunRequest request;
  request.script = options.script;
  request.fallback_folder = options.folder;
  request.keep_files = options.report.has_value();
  if (options.dry_run) request.listeners.push_back(&listing);
  // The count starts first and ends last: the run never waits for it, and it never outlives the run.
  std::optional<RunCount> count;
  if (live) count.emplace(count_disk, request);
  request.totals = count ? &*count : nullptr;
  RunOutcome outcome;
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  try {
    outcome = runner.RunScript(request);
    if (outcome.encoding != err.Encoding()) host.ScriptReading(outcome.encoding);  // the outcome has the last word
    RaiseTestFault();
  } catch (...) {
    const CaughtError caught = CurrentError();
    if (caught.internal) EndWithInternalError(caught.text.c_str());
    outcome.StopWith(caught.text, caught.out_of_memory ? RunEnd::kOutOfMemory : RunEnd::kStoppedByError);
  }
  count.reset();
  const double seconds = SecondsSince(start);
  if (live) live->Clear();
  out.SetLiveLine(nullptr);
  // The status lines (or the plan) come first, then the failures and warnings, then a stop's message as
  // the error box would show it, then the summary; all in the reading the run took.
  out.Flush();
  err.Write(ProblemLines(request.script, outcome.report));
  int exit_code = outcome.Stopped() ? 1 : outcome.report.Failures() > 0 ? 3 : 0;
  if (options.report) {
    // Never over a file the run read or made: the report names it and is not written.
    std::string failed;
    const std::string taken = ReportPathTakenByRun(*options.report, outcome.report);
    if (!taken.empty()) {
      failed = "not written: " + *options.report + " is " + taken;
    } else {
      try {
        WriteTextFile(*options.report, ReportJson({request.script, options.dry_run, seconds}, outcome));
      } catch (const std::exception& e) {
        failed = ErrorBoxText(e.what());
      }
    }
    // A run that was done and wrote no report ends with 1; a stop or a failed file keep their code.
    if (!failed.empty()) {
      err.Write("lumarixc: the report: " + failed + kLineEnd);
      if (exit_code == 0) exit_code = 1;
    }
  }
  if (outcome.stop) err.Write(ErrorBoxText(*outcome.stop) + kLineEnd);
  if (options.summary) err.Write(SummaryText(outcome.report, seconds, options.dry_run) + kLineEnd);
  return exit_code;
}
