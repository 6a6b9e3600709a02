#pragma once
// The main window TF: the script path and the destination folder, tested as they change, the open
// dialogs, Start, the status line; the runner's host and the stored settings' host.
#include <optional>
#include <string>
#include <vector>

#include "bit_button.h"
#include "edit.h"
#include "form.h"
#include "label.h"
#include "open_dialog.h"
#include "panel.h"
#include "runner.h"
#include "settings.h"
#include "win32_file_system.h"

/// Control identifiers, by which other programs (the window tests) find the controls.
enum ControlId {
  kLcfg = 100,
  kEcfg = 101,
  kBBcfg = 102,
  kLfld = 103,
  kEfld = 104,
  kBBfld = 105,
  kBBgo = 106,
  kPstatus = 107,
};

/// The main window's class name.
inline constexpr char kMainWindowClass[] = "LumarixMain";

class TF : public ui::Form, public RunnerHost, public SettingsHost {
 public:
  /// Creates the native window, hidden, with its design; the application raises FormCreate afterwards.
  TF();

  ui::BitButton BBcfg;
  ui::Edit Ecfg;
  ui::Label Lcfg;
  ui::BitButton BBfld;
  ui::Edit Efld;
  ui::Label Lfld;
  ui::BitButton BBgo;
  ui::Panel Pstatus;
  ui::OpenDialog OD;

  /// Start-up: the runner's state, the caption, the stored settings, the command-line argument.
  void FormCreate();
  /// Shutdown: stores the settings, then releases the runner's state.
  void FormDestroy();
  /// Chooses the script with OD.
  void BBcfgClick();
  /// Takes the first ".lumarix" file of a drop from the file manager as the script, as if typed. Refused
  /// while Open is disabled (a script taken from the command line) and while the window is disabled.
  void FilesDropped(const std::vector<std::string>& paths);
  /// The validation rule, on every change of either edit box: colours both texts and enables Start.
  void TestValid();
  /// Chooses the destination folder with OD, by picking any file in it.
  void BBfldClick();
  /// Runs the script; after a run that reached its end with failures, or that did nothing, a warning box
  /// lists them. Then it opens the file manager on the destination if the script asks, and ends the
  /// program. A run stopped by an error raises it, and the window stays open.
  void BBgoClick();

  /// Sets the status line's text and background colour and paints it before returning.
  void ShowStatus(const std::string& text, ui::Colour colour);

  // RunnerHost
  /// A status on white.
  void ShowStatus(const std::string& text) override;
  /// The empty status line on the button face.
  void ShowIdle() override;
  /// Paints what needs it (a part of the window uncovered on screen) within about one frame, so that a
  /// line costs next to nothing. What the run itself changes paints itself at once.
  void RepaintPoint() override;
  void SetBusy(bool busy) override;

  // SettingsHost
  int WindowTop() override { return Top(); }
  int WindowLeft() override { return Left(); }
  void SetWindowTop(int top) override { SetTop(top); }
  void SetWindowLeft(int left) override { SetLeft(left); }
  std::string FolderText() override { return Efld.Text(); }
  void SetFolderText(const std::string& text) override { Efld.SetText(text); }
  std::string ConfigText() override { return Ecfg.Text(); }
  void SetConfigText(const std::string& text) override { Ecfg.SetText(text); }

  /// The runner with its state (ConfigFile, DestFolder, SetupValues, TextLines...): made by FormCreate,
  /// released by FormDestroy.
  std::optional<ScriptRunner> Runner;

 private:
  Win32FileSystem files_;
  ULONGLONG last_paint_ = 0;  // GetTickCount64 at the last repaint point that painted
};

/// The main window, while the program runs.
extern TF* F;

/// Hands a program or document with its parameters and working folder to the shell, shown normally.
/// Empty texts go as empty strings; a failure passes silently.
void OpenDocument(const std::string& file, const std::string& parameters, const std::string& folder);
