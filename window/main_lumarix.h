#pragma once
// The main window TF: the script path and the destination folder, tested as they change, the open
// dialogs, Start (Stop during a run), the status line; the runner's host and the stored settings' host.
//
// The components are named by kind and subject. Kind: T a form's class, L a label, E an edit box, BB a bit
// button (picture and caption), P a panel, LV a list view, OD an open dialog. Subject: cfg the configuration
// file (the copy script), fld the destination folder, src and dst the folders in force, go the run, check the
// check, preview the plan, list the list below the status line, status the status line. So Lcfg/Ecfg/BBcfg
// are the script's label, path edit and Open button; Lfld/Efld/BBfld the folder's label, path edit and Select
// button; Lsrc/Ldst the Source and Destination the run will use; BBgo the Start button (Stop while a run
// goes); BBcheck and BBpreview the Check and Preview buttons; Llist the counts above LVlist, the list they
// fill; Pstatus the status line; OD the dialog both buttons open.
#include <optional>
#include <string>
#include <vector>

#include "bit_button.h"
#include "check/check.h"
#include "list_view.h"
#include "run/plan_rows.h"
#include "control_ids.h"
#include "edit.h"
#include "form.h"
#include "label.h"
#include "open_dialog.h"
#include "panel.h"
#include "run/runner.h"
#include "settings.h"
#include "fs/win32_file_system.h"
#include "taskbar_progress.h"

/// The last line of the box after a run with failures or warnings.
inline constexpr char kReportOffer[] = "Show them as a list? (Yes keeps the window open; No ends as usual.)";

/// The client area's height at first sight, and where the list begins once shown (96 DPI).
inline constexpr int kClientHeight = 161;
inline constexpr int kListTop = kClientHeight + 27;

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
  ui::Label Lsrc;
  ui::Label Ldst;
  ui::BitButton BBcheck;
  ui::BitButton BBpreview;
  ui::Panel Pstatus;
  ui::Label Llist;
  ui::ListView LVlist;
  ui::OpenDialog OD;

  /// Start-up: the runner's state, the caption, the stored settings, the command-line argument.
  void FormCreate();
  /// Shutdown: stores the settings, then releases the runner's state.
  void FormDestroy();
  /// Chooses the script with OD.
  void BBcfgClick();
  /// Takes the first ".lumarix" file of a drop from the file manager as the script, as if typed. Refused
  /// while Open is disabled (a script taken from the command line) and while a run goes.
  void FilesDropped(const std::vector<std::string>& paths);
  /// The validation rule, on every change of either edit box: colours both texts, enables Start, Check and
  /// Preview, and shows the folders in force (ShowFolders).
  void TestValid();
  /// Lsrc and Ldst: the Source and the Destination a run of the script would use first, whole, each with
  /// where it comes from; empty while no script is named.
  void ShowFolders(bool script_exists);
  /// Chooses the destination folder with OD, by picking any file in it.
  void BBfldClick();
  /// Start: when the plan of the script removes files, asks first (RemovalsConfirmed); then runs the script.
  /// After a run that reached its end with failures or warnings, or that did nothing, a warning box lists
  /// them and offers them as a list: Yes shows the list and the window stays open. Then it opens the file
  /// manager on the destination if the script asks, and, unless the list shows, ends the program. A run
  /// stopped by an error raises it, and the window stays open. A run the user stopped leaves "Stopped by the
  /// user." and the counts so far on the status line, and the window open; one stopped by closing the
  /// window ends the program. During a run the button is Stop: a click asks the
  /// run to stop, and never starts another.
  void BBgoClick();
  /// Preview: runs the plan of the script as it stands (a dry run over the same disk; Stop and Esc end it)
  /// and shows it in the list, one row per file in the order the run would go, removals in red, the counts
  /// above. Nothing on the disk changes.
  void BBpreviewClick();
  /// Check: the findings of the check in the list, one row each; a double-click opens the script in the
  /// program the system has for editing it.
  void BBcheckClick();
  /// Esc: during a run, asks it to stop; while a list shows, closes it; otherwise nothing.
  void FormEscape();
  /// Shows the list with its counts line below the status line, the window grown for it within the screen.
  void ShowList(const std::string& counts);
  /// Takes the list away, the window back to its first size.
  void HideList();
  /// The list of a run at its end: its failures and warnings (and its passed-over files) by line, the
  /// counts above.
  void ShowReportList(const RunReport& report);
  /// The window is to close: during a run, the run is asked to stop and the window closes once it has
  /// (false); otherwise true.
  bool FormCloseQuery();
  /// A run is going (BBgoClick is inside it).
  bool Running() const { return running_; }

  /// Sets the status line's text (UTF-8) and background colour at once. It is painted at once when the last paint
  /// of the status line is a frame (16 ms) old or when now is true; otherwise it waits for the next status,
  /// repaint point or the run's end that finds it due. A screen shows no more than a frame at a time,
  /// and under Wine a paint costs about as much as copying a small file.
  void ShowStatus(const std::string& text, ui::Colour colour, bool now = false);
  /// Paints a status line that waits to be painted, now.
  void PaintStatus();

  // RunnerHost
  /// A status on white, painted within a frame.
  void ShowStatus(const std::string& text) override;
  /// A status on white, painted before returning.
  void ShowStatusNow(const std::string& text) override;
  /// The empty status line on the button face, painted before returning.
  void ShowIdle() override;
  /// Paints what needs it (a status line left waiting, a part of the window uncovered on screen) within
  /// about one frame, so that a line costs next to nothing.
  void RepaintPoint() override;
  /// On: Start becomes Stop, the only control that stays enabled (with the focus, so that Space and Enter
  /// stop too), every other control is disabled and the cursor shows that the program works. Off: Start
  /// again, enabled, and the other controls as they were before. Off also paints a status line left
  /// waiting: the run's last text is on screen when it returns.
  void SetBusy(bool busy) override;
  /// Takes the input waiting for the window (at most once a frame), then answers whether Stop, Esc or
  /// closing the window asked the run to stop.
  bool StopWanted() override;
  /// Shown on the status line within a frame, with the status text: a thin bar of the bytes done against
  /// the total, and at the right end the files done of the total ("counting..." before the total is
  /// known) with a big copy's own percentage; and on the task bar button, where the system offers it.
  void ShowProgress(const RunProgress& progress) override;

  // SettingsHost
  int WindowTop() override { return Top(); }
  int WindowLeft() override { return Left(); }
  void SetWindowTop(int top) override { SetTop(top); }
  void SetWindowLeft(int left) override { SetLeft(left); }
  std::string FolderText() override { return Efld.Text(); }
  void SetFolderText(const std::string& text) override { Efld.SetText(text); }
  std::string ConfigText() override { return Ecfg.Text(); }
  void SetConfigText(const std::string& text) override { Ecfg.SetText(text); }

  /// The runner (each run's state lives only while that run does): made by FormCreate, released by
  /// FormDestroy.
  std::optional<ScriptRunner> Runner;

 private:
  Win32FileSystem files_;
  Win32FileSystem count_files_;  // the count of a run's totals reads through these, on its own thread
  ULONGLONG last_paint_ = 0;         // GetTickCount64 at the last repaint point that painted
  ULONGLONG last_status_paint_ = 0;  // GetTickCount64 at the last paint of the status line
  bool status_waiting_ = false;      // the status line's text or colour has changed since its last paint
  RunProgress progress_;             // the run's progress as last told
  bool progress_waiting_ = false;    // told since the status line last showed it
  TaskbarProgress taskbar_;
  // False when the environment variable LUMARIX_NO_PROGRESS is set at the start: runs count no totals and
  // show no progress (the benchmark's way to measure what the progress costs).
  bool progress_on_ = true;
  /// Puts the progress last told on the status line (painted with it) and the task bar button.
  void ApplyProgress();
  /// Takes the progress off the status line and the task bar button.
  void ClearProgress();
  /// During a run, handles the messages waiting for the window, at most once a frame: a click on Stop, Esc,
  /// a close. Costs a round trip to the Wine server, so not at every line.
  void TakeInput();
  /// Runs the plan of the script as Start would run it (the window shows busy meanwhile, Stop and Esc stop
  /// it), into its outcome and rows; false when it was stopped by the user or by closing the window.
  bool RunPlan(RunOutcome& outcome, std::vector<PlanRow>& rows);
  /// Shows the rows of a plan in the list, its counts above.
  void ShowPlanList(std::vector<PlanRow> rows, const RunOutcome& outcome);
  int top_before_list_ = 0;  // the window's top before a list grew it
  /// Before Start: when the plan of a script that prunes removes anything, asks whether to go on. True
  /// to run.
  bool RemovalsConfirmed();
  std::string ListRowText(size_t row, int column) const;
  Colour ListRowColour(size_t row) const;
  void ListRowActivated(size_t row);
  /// The list shows the rows of a plan, the findings of a check, or the problems of a run at its end.
  enum class ListKind { kPlan, kCheck, kReport };
  ListKind list_kind_ = ListKind::kPlan;
  std::vector<PlanRow> plan_rows_;
  std::vector<Finding> findings_;
  std::string list_script_;  // the script the findings belong to
  bool running_ = false;       // BBgoClick is running a script
  bool stop_wanted_ = false;   // Stop, Esc or a close asked the run to stop
  bool close_wanted_ = false;  // the window is to close once the run has stopped
  ULONGLONG last_input_ = 0;   // GetTickCount64 at the last TakeInput that took input
  std::vector<std::pair<ui::Control*, bool>> enabled_before_;  // the other controls' states before a run
};

/// The main window, while the program runs.
extern TF* F;

/// Hands a program or document with its parameters and working folder (UTF-8) to the shell, shown normally
/// (ShellExecuteW). Empty texts go as empty strings; a failure passes silently.
void OpenDocument(const std::string& file, const std::string& parameters, const std::string& folder);

/// Opens a document (UTF-8 path) in the program the system has for editing its type (the shell's "edit"),
/// or in Notepad where there is none. A failure passes silently.
void EditDocument(const std::string& file);
