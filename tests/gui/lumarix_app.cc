/*
 * Runs a private copy of the program in its own process and works it from outside, through window
 * messages, screen pixels and the system's dialogs. Start or OpenThroughTheShell fills process_
 * and pid_; WaitForWindow then searches that process's top-level windows and sets window_, which
 * the calls on controls and the main window depend on, so they come after it. The program answers
 * in its own time, so the checks poll with a time limit, and a failure reports what was last seen.
 * Message boxes and the open dialog share one window class and are told apart by caption alone.
 */
#include "lumarix_app.h"

#include <shellapi.h>

namespace {

constexpr DWORD kWindowTimeoutMs = 30000;  // the first window in a fresh prefix takes a few seconds
constexpr DWORD kDialogTimeoutMs = 10000;
constexpr DWORD kInkTimeoutMs = 5000;
constexpr char kErrorBoxCaption[] = "Lumarix";
// Control ids inside the system's dialogs.
constexpr int kMessageText = 0xFFFF;
// AnswerOpenDialog tries this id first and falls back to the next one when the dialog has no such
// control.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

// The process id keeps test programs running side by side apart, the counter the copies within one
// program: the second copy made by process 1234 is lmxg1234_2.
std::string UniqueName() {
  static unsigned counter = 0;
  return "lmxg" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
}

// Posted, not sent, so the test does not block while the dialog handles the button.
void Press(HWND dialog, int button) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// A hook of the wide calls: the texts it sees are UTF-16, as the program's windows hold them.
HHOOK HookInto(DWORD thread, int type, HMODULE module, const char* procedure) {
  auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, procedure)));
  // A hook on a thread of another process must have its procedure in a DLL, hence the module. A
  // procedure that is not found gives a null hook, which Start reports.
  return proc ? SetWindowsHookExW(type, proc, module, thread) : nullptr;
}

/// The folder of the test program, with its backslash: the build's program folder.
std::string TestProgramFolder() {
  char path[MAX_PATH];
  std::string self(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  // The + 1 keeps the separator. Without any separator npos + 1 wraps to 0 and the result is
  // empty, which leaves a relative name.
  return self.substr(0, self.find_last_of("\\/") + 1);
}

}  // namespace

std::string LumarixExe() {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("LUMARIX_EXE", path, MAX_PATH);
  // 0 means unset or empty; a value of MAX_PATH or more is the size that would have been needed,
  // with nothing usable in path. Both fall through to the default.
  if (n > 0 && n < MAX_PATH) return path;
  return TestProgramFolder() + "lumarix.exe";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return WriteFileBytes(path, bytes);
}

// Members are initialised in the order the class declares them, not the order written here: dir_
// and name_ must stay declared before exe_path_ and settings_, which are built from them.
LumarixApp::LumarixApp(const std::string& folder)
    : name_(UniqueName()), exe_path_(dir_ / (folder + name_ + ".exe")), settings_("Software\\Quendalith\\" + name_) {
  settings_.Remove();  // a key left over from an aborted run of an earlier test program
  // CreateDirectoryW makes one level at a time, so each backslash ends one call: "a\b\" makes "a",
  // then "a\b". An empty folder makes none.
  for (size_t at = folder.find('\\'); at != std::string::npos; at = folder.find('\\', at + 1))
    CreateDirectoryW(WideOf(dir_ / folder.substr(0, at)).c_str(), nullptr);
  // The source path comes from ANSI calls, hence CP_ACP, unlike the target. A failed copy is not
  // noticed here; Start finds the file absent and reports it.
  CopyFileW(WideOf(LumarixExe(), CP_ACP).c_str(), WideOf(exe_path_).c_str(), FALSE);
}

LumarixApp::~LumarixApp() {
  for (HHOOK hook : hooks_)
    if (hook) UnhookWindowsHookEx(hook);
  // TerminateProcess only begins the ending, so the wait follows it; the key is removed after
  // that, when the process can no longer write to it.
  if (running()) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
  settings_.Remove();
}

testing::AssertionResult LumarixApp::Start(const std::string& arguments, WORD show_state) {
  if (GetFileAttributesW(WideOf(exe_path_).c_str()) == INVALID_FILE_ATTRIBUTES)
    return testing::AssertionFailure() << "cannot copy " << LumarixExe();
  std::string command = Quoted(exe_path_);
  if (!arguments.empty()) command += " " + arguments;
  // CreateProcessW may write into its command-line buffer, so it gets a modifiable string of its
  // own.
  std::wstring wide_command = WideOf(command);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show_state;
  // A recording copy starts suspended, so that the hooks are in place before its first message.
  const std::string log = dir_ / "status.log";
  // The copy inherits the variable when it is created. It is cleared again after the attempts, so
  // that later processes do not inherit this log path.
  if (record_status_) SetEnvironmentVariableA("LUMARIX_STATUS_LOG", log.c_str());
  // Under Wine a start fails now and then on a busy machine; that is no answer of the program's, so it is
  // tried again, up to three times.
  PROCESS_INFORMATION started_process{};
  BOOL started = FALSE;
  DWORD start_error = 0;
  for (int attempt = 1; attempt <= 3 && !started; ++attempt) {
    started = CreateProcessW(WideOf(exe_path_).c_str(), wide_command.data(), nullptr, nullptr, FALSE,
                             record_status_ ? CREATE_SUSPENDED : 0, nullptr, WideOf(dir_.path()).c_str(), &startup,
                             &started_process);
    if (!started) {
      // Saved at once, because the calls that follow may overwrite the thread's last error.
      start_error = GetLastError();
      Sleep(500);
    }
  }
  SetEnvironmentVariableA("LUMARIX_STATUS_LOG", nullptr);
  if (!started) return testing::AssertionFailure() << "cannot start " << command << ": error " << start_error;
  process_.Reset(started_process.hProcess);
  thread_.Reset(started_process.hThread);
  pid_ = started_process.dwProcessId;
  if (record_status_) {
    const std::string probe = TestProgramFolder() + "status_probe.dll";
    HMODULE module = LoadLibraryA(probe.c_str());
    if (module) {
      hooks_[0] = HookInto(started_process.dwThreadId, WH_CALLWNDPROC, module, "StatusProbeSent");
      hooks_[1] = HookInto(started_process.dwThreadId, WH_CALLWNDPROCRET, module, "StatusProbeDone");
    }
    // Resumed before the hooks are checked, so a copy that could not be hooked is not left
    // suspended.
    ResumeThread(thread_.get());
    if (!hooks_[0] || !hooks_[1]) return testing::AssertionFailure() << "cannot hook " << probe << " into the program";
  }
  return testing::AssertionSuccess();
}

// Pairs each "text" line of the log with the first "paint" line after it. "text busy|Copying" and
// then "paint FFFF00" give "Copying on FFFF00 while busy"; with the state "idle" the end would be
// " (idle)" instead. Further paints before the next text are skipped.
std::vector<std::string> LumarixApp::StatusChanges() const {
  std::vector<std::string> changes;
  std::string state;  // of the change waiting for its repaint
  bool painted = true;
  auto finish = [&](const std::string& colour) {
    changes.back() += " on " + colour + (state == "busy" ? " while busy" : " (" + state + ")");
    painted = true;
  };
  const std::string log = ReadFileBytes(dir_ / "status.log");
  // Only lines ended by a newline count; a last line still being written is left out.
  for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = log.substr(at, end - at);
    if (line.rfind("text ", 0) == 0) {
      // A new text came before the previous one was repainted, so that one is closed with "?"
      // first.
      if (!painted) finish("?");
      // The state starts after the five characters of "text " and ends at the first bar; later
      // bars belong to the text.
      const size_t bar = line.find('|');
      state = line.substr(5, bar - 5);
      changes.push_back(line.substr(bar + 1));
      painted = false;
    } else if (line.rfind("paint ", 0) == 0 && !painted) {
      finish(line.substr(6));
    }
  }
  if (!painted) finish("?");
  return changes;
}

testing::AssertionResult LumarixApp::WaitForWindow() {
  HWND box = nullptr;
  // Three things end the wait early: the window, an error box, or the end of the process. The box
  // is judged first, so it counts as a failure even if the window is there too.
  WaitUntil(
      [&] {
        auto found = TopLevelWindows(pid(), "LumarixMain");
        window_ = found.empty() ? nullptr : found.front();
        box = ErrorBox();
        return window_ || box || !running();
      },
      kWindowTimeoutMs);
  if (box)
    return testing::AssertionFailure() << "error box instead of the window: " << TextOf(GetDlgItem(box, kMessageText));
  if (!window_)
    return testing::AssertionFailure() << (running() ? "no main window within the time" : "the program ended");
  return testing::AssertionSuccess();
}

testing::AssertionResult LumarixApp::Launch(const std::string& arguments, WORD show_state) {
  auto started = Start(arguments, show_state);
  return started ? WaitForWindow() : started;
}

testing::AssertionResult LumarixApp::OpenThroughTheShell(const std::string& document) {
  const std::wstring file = WideOf(document), folder = WideOf(dir_.path());
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  // The first flag asks for the process handle, without which the copy could not be followed; the
  // second keeps the shell from showing an error box of its own, which would hold up the test.
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  execute.lpVerb = L"open";
  execute.lpFile = file.c_str();
  execute.lpDirectory = folder.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&execute))
    return testing::AssertionFailure() << "the shell cannot open " << document << ": error " << GetLastError();
  // The shell can succeed without starting a process, for example when a running one takes the
  // document.
  if (!execute.hProcess) return testing::AssertionFailure() << "the shell started no process for " << document;
  process_.Reset(execute.hProcess);
  // The shell hands over no thread handle, so one from an earlier Start is dropped.
  thread_.Reset();
  pid_ = GetProcessId(execute.hProcess);
  return testing::AssertionSuccess();
}

bool LumarixApp::running() const {
  // A process handle is signalled once the process has ended, so a zero wait that times out means
  // it still runs.
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

RECT LumarixApp::WindowRect() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r;
}

testing::AssertionResult LumarixApp::InkIs(int id, Ink expected) {
  HWND edit = control(id);
  // The caret sits at the start and no text is selected, so the whole text shows in its own colour.
  DWORD_PTR ignored;
  SendMessageTimeoutA(edit, EM_SETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  Ink seen = Ink::kNone;
  // The last colour seen is kept in seen, so the failure message can name it.
  if (WaitUntil([&] { return (seen = InkOnScreen(edit)) == expected; }, kInkTimeoutMs))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "control " << id << " with \"" << TextOf(edit) << "\" shows " << seen
                                     << ", expected " << expected;
}

testing::AssertionResult LumarixApp::Shows(int id, const std::string& text, Ink expected) {
  if (!SetText(id, "")) return testing::AssertionFailure() << "control " << id << " took no text";
  if (auto blank = InkIs(id, Ink::kNone); !blank) return blank;
  if (!SetText(id, text)) return testing::AssertionFailure() << "control " << id << " took no text";
  return InkIs(id, expected);
}

testing::AssertionResult LumarixApp::StatusBackgroundIs(COLORREF expected) {
  COLORREF seen = 0;
  if (WaitUntil([&] { return (seen = BackgroundOnScreen(control(kPstatus))) == expected; }, kInkTimeoutMs))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "status line background " << ColourName(seen) << ", expected "
                                     << ColourName(expected);
}

HWND LumarixApp::ErrorBox() const {
  for (HWND w : TopLevelWindows(pid(), "#32770"))
    if (TextOf(w) == kErrorBoxCaption) return w;
  return nullptr;
}

bool LumarixApp::NoErrorBox() const { return ErrorBox() == nullptr; }

testing::AssertionResult LumarixApp::TakeErrorBox(std::string& text, DWORD timeout_ms, RECT* place) {
  HWND box = nullptr;
  if (!WaitUntil([&] { return (box = ErrorBox()) != nullptr; }, timeout_ms))
    return testing::AssertionFailure() << "no error box";
  // Text and rectangle are read before the button is pressed, while the box still exists.
  text = TextOf(GetDlgItem(box, kMessageText));
  if (place) GetWindowRect(box, place);
  Press(box, IDOK);
  // A hidden box counts as closed, even if its window has not been destroyed yet.
  if (!WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kDialogTimeoutMs))
    return testing::AssertionFailure() << "the error box did not close";
  return testing::AssertionSuccess();
}

testing::AssertionResult LumarixApp::AnswerBox(std::string& text, int button, DWORD timeout_ms) {
  HWND box = nullptr;
  if (!WaitUntil([&] { return (box = ErrorBox()) != nullptr; }, timeout_ms))
    return testing::AssertionFailure() << "no message box";
  // Filled before the button is looked up, so the caller has the text even when that button is
  // missing.
  text = TextOf(GetDlgItem(box, kMessageText));
  HWND pressed = GetDlgItem(box, button);
  if (!pressed) return testing::AssertionFailure() << "no button " << button << " in the box saying \"" << text << "\"";
  if (!PressWithPointer(pressed)) return testing::AssertionFailure() << "xdotool cannot be started";
  if (!WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kDialogTimeoutMs))
    return testing::AssertionFailure() << "the box did not close";
  return testing::AssertionSuccess();
}

testing::AssertionResult LumarixApp::ErrorBoxSays(const std::string& expected, DWORD timeout_ms) {
  std::string text;
  if (auto taken = TakeErrorBox(text, timeout_ms); !taken)
    return taken << "; expected one saying \"" << expected << "\"";
  if (text != expected)
    return testing::AssertionFailure() << "error box says \"" << text << "\", expected \"" << expected << "\"";
  return testing::AssertionSuccess();
}

bool LumarixApp::Sync() const {
  DWORD_PTR ignored;
  // The result is 0 when the window hangs or does not answer within five seconds, so a stuck
  // program gives false instead of blocking the test.
  return SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
}

HWND LumarixApp::OpenDialog() const {
  for (HWND w : TopLevelWindows(pid(), "#32770"))
    if (TextOf(w) != kErrorBoxCaption) return w;
  return nullptr;
}

testing::AssertionResult LumarixApp::AnswerOpenDialog(const std::string& file_name) {
  HWND dialog = nullptr;
  if (!WaitUntil([&] { return (dialog = OpenDialog()) != nullptr; }, kDialogTimeoutMs))
    return testing::AssertionFailure() << "no open dialog";
  if (file_name.empty()) {
    Press(dialog, IDCANCEL);
  } else {
    HWND field = GetDlgItem(dialog, kFileNameCombo);
    if (!field) field = GetDlgItem(dialog, kFileNameEdit);
    if (!field || !SetTextOf(field, file_name))
      return testing::AssertionFailure() << "no file-name field in the dialog";
    Press(dialog, IDOK);
  }
  // A name the dialog does not accept leaves it open, and that ends here as a failure after the
  // time limit.
  if (!WaitUntil([&] { return !IsWindow(dialog); }, kDialogTimeoutMs))
    return testing::AssertionFailure() << "the open dialog stayed open on \"" << file_name << "\"";
  // The dialog is gone before the click handler that opened it has returned. The window's thread
  // answers this message only when it fetches messages again, so the handler's changes to the
  // controls are then in place.
  if (!Sync()) return testing::AssertionFailure() << "the window does not answer after the dialog";
  return testing::AssertionSuccess();
}

testing::AssertionResult LumarixApp::Exits(DWORD expected_code, DWORD timeout_ms) {
  if (!process_) return testing::AssertionFailure() << "never started";
  if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0) {
    // A box still waiting for an answer is a likely reason for not ending, so its text goes into
    // the message.
    HWND box = ErrorBox();
    return testing::AssertionFailure() << "still running"
                                       << (box ? ", error box: " + TextOf(GetDlgItem(box, kMessageText)) : "");
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  if (code != expected_code)
    return testing::AssertionFailure() << "exit code " << code << ", expected " << expected_code;
  return testing::AssertionSuccess();
}
