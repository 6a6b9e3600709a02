// lumarixc SCRIPT [FOLDER]: runs one copy script with no window. Every non-empty status text goes to
// standard output as one line, bytes unchanged; a run that stops on an error (running out of memory
// included) puts its message on standard error and ends with exit code 1; wrong arguments give a usage
// line and exit code 2; an internal error (a fault, an exception that is not the program's own) puts
// "lumarixc: internal error: ..." on standard error and ends with exit code 70. It never opens a file
// manager, whatever the script's "explorer" value says.
#include <windows.h>

#include <exception>
#include <string>

#include "../lib/error.h"
#include "../lib/fault_report.h"
#include "../lib/test_fault.h"
#include "../script/runner.h"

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
  ConsoleHost(std::string script, std::string folder, StatusOutput& out)
      : script_(std::move(script)), folder_(std::move(folder)), out_(out) {}
  std::string ScriptPath() override { return script_; }
  std::string FallbackFolder() override { return folder_; }
  void ShowStatus(const std::string& text, Colour) override {
    if (!text.empty()) out_.Line(text);
  }
  void RepaintPoint() override {}
  void SetBusy(bool) override {}

 private:
  std::string script_;
  std::string folder_;
  StatusOutput& out_;
};

}  // namespace

int main(int argc, char** argv) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (argc < 2 || argc > 3) {
    WriteAll(err, std::string("usage: lumarixc SCRIPT [FOLDER]") + kLineEnd);
    return 2;
  }
  StatusOutput out(GetStdHandle(STD_OUTPUT_HANDLE));
  // A fault or a foreign exception: what was said so far, then the internal error, exit code 70.
  InstallFaultHandler([&out, err](const char* description) {
    out.Flush();
    WriteAll(err, std::string("lumarixc: internal error: ") + description + kLineEnd);
  });
  ConsoleHost host(argv[1], argc == 3 ? argv[2] : "", out);
  ScriptRunner runner(host);
  try {
    runner.RunScript();
    RaiseTestFault();
  } catch (...) {
    const CaughtError caught = CurrentError();
    if (caught.internal) EndWithInternalError(caught.text.c_str());
    // The status lines come first, then the message as the error box would show it.
    out.Flush();
    WriteAll(err, ErrorBoxText(caught.text) + kLineEnd);
    return 1;
  }
  out.Flush();
  return 0;
}
