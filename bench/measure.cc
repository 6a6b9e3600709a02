// Starts one command as a Windows process, waits for it, and prints its wall time, so that every contender
// of the benchmark pays the same process start-up under Wine.
//
//   measure.exe [--out FILE] [--click] [--console] -- COMMAND LINE
//
// The command line after " -- " is passed to CreateProcessA unchanged. The child's standard output and error
// go to FILE (created anew), or to NUL without --out; with --console its standard error goes to a console
// window of measure.exe's own instead (made before the clock starts), where lumarixc draws its live line. With --click the child is the Lumarix window: once the
// child waits for input, its main window (class "LumarixMain") is found, a click on Start (control 106) is
// posted, and the run is timed to the program's end. If the window shows its error box instead of ending,
// the box's text is printed and the child is ended.
//
// Prints one line:  seconds=S exit=CODE   (exit code 1 of measure.exe itself when the child could not be run).
// The peak memory is not read here: Wine forgets an ended process's counters, so the Linux-side wrapper
// (bench/peak.c) reports it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kRunTimeoutMs = 30 * 60 * 1000;
constexpr DWORD kWindowTimeoutMs = 60 * 1000;
constexpr int kStartButtonId = 106;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

struct Options {
  std::string out = "NUL";
  bool click = false;
  bool console = false;
  std::string command;  // verbatim, as CreateProcessA takes it
};

// Options come from argv; the command is the raw command line after the first " -- ", so its quoting
// reaches the child exactly as written.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--click") == 0) {
      options.click = true;
    } else if (std::strcmp(argv[i], "--console") == 0) {
      options.console = true;
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      options.out = argv[++i];
    } else {
      return false;
    }
  }
  const char* raw = GetCommandLineA();
  const char* dashes = std::strstr(raw, " -- ");
  if (!dashes) return false;
  options.command = dashes + 4;
  return !options.command.empty();
}

struct FindMain {
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<FindMain*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char class_name[64] = "";
  GetClassNameA(window, class_name, sizeof class_name);
  if (owner == find->process_id && std::strcmp(class_name, "LumarixMain") == 0) {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

// The error box of a failed run: a dialog captioned "Lumarix" whose static text 0xFFFF holds the message.
std::string ErrorBoxText() {
  HWND box = FindWindowA("#32770", "Lumarix");
  if (!box) return "";
  char text[1024] = "";
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

// Finds the window, posts the click on Start, and returns false with a message when that cannot be done.
bool ClickStart(const PROCESS_INFORMATION& process, std::string& problem) {
  if (WaitForInputIdle(process.hProcess, kWindowTimeoutMs) != 0) {
    problem = "the window never waited for input";
    return false;
  }
  FindMain find{process.dwProcessId, nullptr};
  HWND start = nullptr;
  for (DWORD waited = 0; waited < kWindowTimeoutMs; ++waited) {
    if (!find.found) EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&find));
    if (find.found) start = GetDlgItem(find.found, kStartButtonId);
    if (start && IsWindowEnabled(start)) break;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
      problem = "the window ended before Start could be clicked";
      return false;
    }
  }
  if (!start || !IsWindowEnabled(start)) {
    problem = find.found ? "Start never became enabled" : "no LumarixMain window";
    return false;
  }
  PostMessageA(start, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: measure.exe [--out FILE] [--click] [--console] -- COMMAND LINE\n");
    return 2;
  }

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(options.out.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "measure: cannot create %s (error %lu)\n", options.out.c_str(), GetLastError());
    return 1;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  if (options.console) {
    FreeConsole();
    HANDLE console = AllocConsole() ? CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                                  nullptr)
                                    : INVALID_HANDLE_VALUE;
    if (console == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "measure: no console (error %lu)\n", GetLastError());
      return 1;
    }
    startup.hStdError = console;
  }
  PROCESS_INFORMATION process{};
  std::string command = options.command;  // CreateProcessA may write into its command line

  // The first window calls of a process load and start its display driver, 5-10 ms under Wine; done here,
  // before the clock starts, that is not counted against the window that is measured.
  if (options.click) {
    FindMain warm_up{0, nullptr};
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&warm_up));
    IsWindowEnabled(GetDesktopWindow());
  }

  LARGE_INTEGER started, ended;
  QueryPerformanceCounter(&started);
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "measure: cannot start %s (error %lu)\n", options.command.c_str(), GetLastError());
    return 1;
  }
  std::string problem;
  if (options.click && !ClickStart(process, problem)) {
    TerminateProcess(process.hProcess, 99);
    std::fprintf(stderr, "measure: %s\n", problem.c_str());
    return 1;
  }
  // The window does not end after a failed run but shows its error box; look for it now and then.
  const DWORD slice = options.click ? 250 : kRunTimeoutMs;
  DWORD waited = WAIT_TIMEOUT;
  std::string box;
  for (DWORD total = 0; total < kRunTimeoutMs && box.empty(); total += slice) {
    waited = WaitForSingleObject(process.hProcess, slice);
    if (waited == WAIT_OBJECT_0) break;
    if (options.click) box = ErrorBoxText();
  }
  QueryPerformanceCounter(&ended);
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    std::fprintf(stderr, "measure: the run did not end%s%s\n", box.empty() ? "" : "; error box: ", box.c_str());
    return 1;
  }
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(out);
  std::printf("seconds=%.6f exit=%lu\n", Seconds(started, ended), exit_code);
  return 0;
}
