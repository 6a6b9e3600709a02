// lumarixc SCRIPT [FOLDER]: runs one copy script with no window. Every non-empty status text goes to
// standard output as one line, bytes unchanged. When the run ends, each failure and warning goes to
// standard error as "SCRIPT(LINE): error: ..." or "SCRIPT(LINE): warning: ...", the form editors and build
// tools jump from (names in the code page, a character it lacks as "?"); a run that stops on an error puts
// its message last, on a line of its own. Exit codes: 0 done, 1 stopped by an error, 2 wrong arguments,
// 3 done but some file or folder could not be made.
// It never opens a file manager, whatever the script's "explorer" value says.
#include <windows.h>

#include <exception>
#include <string>

#include "../lib/ansi.h"
#include "../lib/error.h"
#include "../script/runner.h"
#include "../script/win32_file_system.h"

#ifdef __MINGW32__
// The arguments are taken as given: no wildcard expansion by the C run-time.
int _dowildcard = 0;
#endif

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kFlushAt = 64 * 1024;

// Writes all bytes to a standard handle. A failed write (a closed pipe, say) is not the run's concern.
void WriteAll(HANDLE handle, const std::string& bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    DWORD want = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!WriteFile(handle, at, want, &written, nullptr) || written == 0) return;
    at += written;
    left -= written;
  }
}

// Status lines gathered into one buffer and written in large pieces, not one write per line.
class StatusOutput {
 public:
  explicit StatusOutput(HANDLE handle) : handle_(handle) { buffer_.reserve(kFlushAt + 4096); }
  ~StatusOutput() { Flush(); }
  void Line(const std::string& text) {
    buffer_ += text;
    buffer_ += kLineEnd;
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Flush() {
    WriteAll(handle_, buffer_);
    buffer_.clear();
  }

 private:
  HANDLE handle_;
  std::string buffer_;
};

class ConsoleHost : public RunnerHost {
 public:
  explicit ConsoleHost(StatusOutput& out) : out_(out) {}
  void ShowStatus(const std::string& text) override {
    if (!text.empty()) out_.Line(text);
  }
  void ShowIdle() override {}
  void RepaintPoint() override {}
  void SetBusy(bool) override {}

 private:
  StatusOutput& out_;
};

// The report's failures and warnings, one line each, in the order the lines ran.
std::string ProblemLines(const std::string& script, const RunReport& report) {
  std::string lines;
  for (const Problem& problem : report.Problems()) {
    lines += script + "(" + std::to_string(problem.line) + "): " + (problem.IsError() ? "error: " : "warning: ");
    // One line each, whatever bytes a name holds: a line end or other control byte in it shows as "?".
    // The report holds UTF-8; the console shows the code page, as the status lines do.
    std::string text = Utf8ToAnsi(problem.Text());
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    lines += text;
    lines += kLineEnd;
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (argc < 2 || argc > 3) {
    WriteAll(err, std::string("usage: lumarixc SCRIPT [FOLDER]") + kLineEnd);
    return 2;
  }
  StatusOutput out(GetStdHandle(STD_OUTPUT_HANDLE));
  ConsoleHost host(out);
  Win32FileSystem files;
  ScriptRunner runner(host, files);
  RunRequest request;
  request.script = argv[1];
  request.fallback_folder = argc == 3 ? argv[2] : "";
  RunOutcome outcome;
  try {
    outcome = runner.RunScript(request);
  } catch (const std::exception& e) {
    outcome.stop = e.what();
  }
  // The status lines come first, then the failures and warnings, then a stop's message as the error box
  // would show it.
  out.Flush();
  WriteAll(err, ProblemLines(request.script, outcome.report));
  if (outcome.stop) {
    WriteAll(err, ErrorBoxText(*outcome.stop) + kLineEnd);
    return 1;
  }
  return outcome.report.Failures() > 0 ? 3 : 0;
}
