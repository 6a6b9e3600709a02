#pragma once
// One copy of lumarix.exe under test. Each copy gets a name of its own, and with it its own settings key
// Software\Quendalith\<name>; it is started in its own temporary folder and worked through its window like
// a user would. The copy is ended and its key removed when the object goes, whatever the test did.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../../window/control_ids.h"
#include "../support/scoped_temp_dir.h"
#include "settings_key.h"
#include "unique_handle.h"
#include "win_probe.h"

/// The program file under test: $LUMARIX_EXE, else lumarix.exe beside the test program.
std::string LumarixExe();

/// A text in double quotes, as a command-line part.
std::string Quoted(const std::string& text);

/// Writes a file of lines, each ended by CR LF.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines);

class LumarixApp {
 public:
  /// A copy in the temporary folder itself, or in `folder` under it (UTF-8, any character, ending in a
  /// backslash; made here).
  explicit LumarixApp(const std::string& folder = "");
  ~LumarixApp();
  LumarixApp(const LumarixApp&) = delete;
  LumarixApp& operator=(const LumarixApp&) = delete;

  /// The copy's own temporary folder; it holds the program file (or its folder) and is the process's
  /// current folder.
  const ScopedTempDir& dir() const { return dir_; }
  const std::string& exe_path() const { return exe_path_; }
  /// The folder of lumarix.exe, ending in a backslash.
  std::string exe_folder() const { return exe_path_.substr(0, exe_path_.find_last_of("\\/") + 1); }
  const std::string& name() const { return name_; }
  /// The per-user settings key of this copy.
  const RegistryKey& settings() const { return settings_; }

  /// Makes the next Start record every change of the status line (status_probe.dll, hooked into the copy).
  void RecordStatus() { record_status_ = true; }
  /// The recorded status changes: each text set on the status line with the background colour of the repaint
  /// that followed it and the busy state when it was set, as "text on RRGGBB while busy" ("?" for a missing
  /// repaint; what was not busy in parentheses instead of "while busy").
  std::vector<std::string> StatusChanges() const;

  /// Starts the copy with the raw argument text (UTF-8) after its quoted path, in the given show state.
  testing::AssertionResult Start(const std::string& arguments = "", WORD show_state = SW_SHOWNORMAL);
  /// Waits until the main window is on the screen; fails, naming it, when an error box comes instead.
  testing::AssertionResult WaitForWindow();
  /// Start and WaitForWindow.
  testing::AssertionResult Launch(const std::string& arguments = "", WORD show_state = SW_SHOWNORMAL);
  /// Opens a document (UTF-8 path) as the file manager does, by the command registered for its type
  /// (ShellExecuteExW), and takes the process started as this copy's; fails when none starts.
  testing::AssertionResult OpenThroughTheShell(const std::string& document);

  DWORD pid() const { return pid_; }
  bool running() const;
  HWND window() const { return window_; }
  HWND control(int id) const { return GetDlgItem(window_, id); }
  RECT WindowRect() const;

  std::string Text(int id) const { return TextOf(control(id)); }
  bool Enabled(int id) const { return IsWindowEnabled(control(id)) != FALSE; }
  /// Sets a control's text as if typed; its change handler has run when this returns.
  bool SetText(int id, const std::string& text) { return SetTextOf(control(id), text); }
  /// Clicks a button without waiting for what the click does.
  void Click(int id) { PostMessageA(control(id), BM_CLICK, 0, 0); }
  /// Asks the window to close, as its close box does.
  void Close() { PostMessageA(window_, WM_CLOSE, 0, 0); }

  /// Waits until an edit box's text shows on the screen in `expected` (at most a few seconds).
  testing::AssertionResult InkIs(int id, Ink expected);
  /// Sets an edit box's text and checks the colour in which it is then drawn. The box is emptied first and
  /// seen empty on the screen, so the colour read belongs to the new text.
  testing::AssertionResult Shows(int id, const std::string& text, Ink expected);
  /// Waits until the status line's background on the screen is `expected`.
  testing::AssertionResult StatusBackgroundIs(COLORREF expected);

  /// Waits for the error box, checks its text, and dismisses it.
  testing::AssertionResult ErrorBoxSays(const std::string& expected, DWORD timeout_ms = 15000);
  /// Waits for the error box, puts its text into `text` (and its rectangle on the screen into `place`), and
  /// dismisses it.
  testing::AssertionResult TakeErrorBox(std::string& text, DWORD timeout_ms = 15000, RECT* place = nullptr);
  /// Waits for a message box of this copy (caption "Lumarix"), puts its text into `text`, and presses
  /// `button` (IDYES, IDNO, IDOK) with the real pointer; returns once the box has closed.
  testing::AssertionResult AnswerBox(std::string& text, int button, DWORD timeout_ms = 15000);
  /// True when no error box of this copy is on the screen.
  bool NoErrorBox() const;

  /// Returns once the window has handled everything sent or posted to it before (WM_NULL round trip).
  bool Sync() const;

  /// Waits for the open dialog, then confirms it on `file_name`, or cancels it when that is empty; returns
  /// once the button's click handler has finished.
  testing::AssertionResult AnswerOpenDialog(const std::string& file_name);
  /// The open dialog while one is on the screen, else null.
  HWND OpenDialog() const;

  /// Waits until the process has ended and checks its exit code.
  testing::AssertionResult Exits(DWORD expected_code = 0, DWORD timeout_ms = 20000);

 private:
  HWND ErrorBox() const;

  ScopedTempDir dir_;
  std::string name_;
  std::string exe_path_;
  RegistryKey settings_;
  bool record_status_ = false;
  HHOOK hooks_[2] = {};
  KernelHandle process_;
  KernelHandle thread_;
  DWORD pid_ = 0;
  HWND window_ = nullptr;
};
