#include "main_lumarix.h"

#include <windows.h>
#include <shellapi.h>

#include "ansi.h"
#include "app_info.h"
#include "application.h"
#include "command_line.h"
#include "error.h"
#include "paths.h"
#include "running_scope.h"
#include "run/report_output.h"
#include "run/run_count.h"
#include "system_function.h"
#include "test_fault.h"
#include "text.h"
#include "wide.h"

TF* F = nullptr;

namespace {

constexpr char kStartTooltip[] = "Start copying the web pages...";
constexpr char kStopTooltip[] = "Stop the run (Esc)";

ui::LabelArgs LineOfText(ui::Bounds bounds, int id) {
  ui::LabelArgs args;
  args.bounds = bounds;
  args.id = id;
  args.fit = false;
  return args;
}

ui::BitButtonArgs Button(ui::Bounds bounds, int id, const char* caption, const char* picture, const char* tooltip) {
  ui::BitButtonArgs args;
  args.bounds = bounds;
  args.id = id;
  args.caption = caption;
  args.picture = picture;
  args.picture_size = 24;
  args.tooltip = tooltip;
  args.font_face = "Arial";
  args.font_height = 15;
  args.bold = true;
  return args;
}

}  // namespace

// The design: positions in the client area, sizes (pixels at 96 DPI, shown at the window's DPI), texts and
// tooltips.
TF::TF()
    : Form({kMainWindowClass, {634, kClientHeight}, "Tahoma", 13}),
      BBcfg(*this, Button({544, 12, 89, 33}, kBBcfg, "Open", "OPEN_SCRIPT", "Open config file...")),
      Ecfg(*this, {{0, 16, 537, 24}, kEcfg}),
      Lcfg(*this, {{0, 0, 165, 16}, kLcfg, "Configuration file (.lumarix)"}),
      BBfld(*this, Button({448, 60, 89, 33}, kBBfld, "Select", "SELECT_FOLDER", "Select destination folder")),
      Efld(*this, {{0, 64, 441, 24}, kEfld}),
      Lfld(*this, {{0, 48, 100, 16}, kLfld, "Destination folder"}),
      BBgo(*this, Button({544, 60, 89, 33}, kBBgo, "Start", "START", kStartTooltip)),
      Lsrc(*this, LineOfText({0, 102, 441, 16}, kLsrc)),
      Ldst(*this, LineOfText({0, 118, 441, 16}, kLdst)),
      BBcheck(*this, Button({448, 100, 89, 33}, kBBcheck, "&Check", "", "Check the script line by line (Alt+C)")),
      BBpreview(*this, Button({544, 100, 89, 33}, kBBpreview, "&Preview", "",
                              "List what Start would do, changing nothing (Alt+P)")),
      Pstatus(*this, {{0, 140, 634, 21}, kPstatus}),
      Llist(*this, LineOfText({0, kClientHeight + 7, 634, 16}, kLlist)),
      LVlist(*this, {{0, kListTop, 634, 200}, kLVlist, {}}),
      OD(*this, "Config files (*.lumarix)|*.lumarix|All files (*.*)|*.*") {
  SetTabOrder({&Ecfg, &BBcfg, &Efld, &BBfld, &BBgo, &BBcheck, &BBpreview, &LVlist, &Pstatus});
  Llist.SetVisible(false);
  LVlist.SetVisible(false);
  BBcheck.SetEnabled(false);
  BBpreview.SetEnabled(false);
  SetActiveControl(Efld);
  BBgo.SetEnabled(false);
  OnCreate = [this] { FormCreate(); };
  OnDestroy = [this] { FormDestroy(); };
  Ecfg.OnChange = [this] { TestValid(); };
  Efld.OnChange = [this] { TestValid(); };
  BBcfg.OnClick = [this] { BBcfgClick(); };
  BBfld.OnClick = [this] { BBfldClick(); };
  BBgo.OnClick = [this] { BBgoClick(); };
  BBcheck.OnClick = [this] { BBcheckClick(); };
  BBpreview.OnClick = [this] { BBpreviewClick(); };
  LVlist.RowText = [this](size_t row, int column) { return ListRowText(row, column); };
  LVlist.RowColour = [this](size_t row) { return ListRowColour(row); };
  LVlist.OnActivate = [this](size_t row) { ListRowActivated(row); };
  OnDropFiles = [this](const std::vector<std::string>& paths) { FilesDropped(paths); };
  OnEscape = [this] { FormEscape(); };
  OnCloseQuery = [this] { return FormCloseQuery(); };
  SetAcceptsFiles(true);
}

void TF::FormCreate() {
  Runner.emplace(*this, files_);
  progress_on_ = GetEnvironmentVariableW(L"LUMARIX_NO_PROGRESS", nullptr, 0) == 0;
  SetCaption(AppInfo ? AppInfo->FileDescription + " v" + AppInfo->FileVersion : " v");
  LoadSettings(*this);
  // Read wide: a script in a folder whose name the code page lacks is taken too.
  std::string argument = ScriptArgument(WideToUtf8(GetCommandLineW()));
  if (NamesExistingFile(argument)) {
    Ecfg.SetText(argument);
    BBcfg.SetEnabled(false);
    SetAcceptsFiles(false);  // the file manager shows that a drop is not taken
  } else if (!argument.empty()) {
    // The window's first words: Start would run the script shown, not the one asked for.
    ShowStatus(MissingArgumentText(argument, Ecfg.Text()), kWhite, true);
  }
}

void TF::FormDestroy() {
  if (LVlist.Visible()) SetTop(top_before_list_);  // the place stored is the window's own, not the list's
  SaveSettings(*this);
  Runner.reset();
}

void TF::TestValid() {
  bool script_exists = NamesExistingFile(Ecfg.Text());
  Ecfg.SetTextColour(script_exists ? ui::kWindowTextColour : kRed);
  bool folder_exists = FolderExists(Efld.Text());
  Efld.SetTextColour(folder_exists ? ui::kWindowTextColour : kRed);
  if (!running_) {  // during a run Start is Stop, and stays so, and the others are disabled
    BBgo.SetEnabled(script_exists);
    BBcheck.SetEnabled(script_exists);
    BBpreview.SetEnabled(script_exists);
  }
  ShowFolders(script_exists);
}

void TF::BBcfgClick() {
  OD.FilterIndex = 1;
  OD.FileName = Ecfg.Text();
  if (OD.Execute()) Ecfg.SetText(OD.FileName);
}

void TF::FilesDropped(const std::vector<std::string>& paths) {
  if (!BBcfg.Enabled() || running_) return;
  constexpr std::string_view kExtension = ".lumarix";
  for (const std::string& path : paths) {
    if (path.size() > kExtension.size() &&
        SameTextIgnoreCase(path.substr(path.size() - kExtension.size()), std::string(kExtension))) {
      Ecfg.SetText(path);
      return;
    }
  }
}

void TF::BBfldClick() {
  OD.FilterIndex = 2;
  OD.FileName = AsFolderPath(Efld.Text()) + "*.*";
  if (OD.Execute()) Efld.SetText(Utf8FolderPart(OD.FileName));
}


void TF::BBgoClick() {
  if (running_) {  // Stop
    stop_wanted_ = true;
    return;
  }
  if (!RemovalsConfirmed()) return;
  RunRequest request;
  request.script = Ecfg.Text();
  request.fallback_folder = Efld.Text();
  RunOutcome outcome;
  {
    // The count starts first and ends last: the run never waits for it, and it never outlives the run.
    std::optional<RunCount> count;
    if (progress_on_) count.emplace(count_files_, request);
    request.totals = count ? &*count : nullptr;
    RunningScope running(running_, stop_wanted_, close_wanted_);
    outcome = Runner->RunScript(request);
  }
  if (close_wanted_) {
    // The window was closed during the run: it closes now that the run has ended, whatever its outcome.
    ui::App().Terminate();
    return;
  }
  RaiseTestFault();
  if (outcome.end == RunEnd::kStoppedByUser) {
    // As after an error, the window stays open; what the run did so far stays on the status line.
    ShowStatus(ErrorBoxText(*outcome.stop) + " " + CountsText(outcome.report), kWhite, true);
    return;
  }
  if (outcome.stop) throw Error(*outcome.stop);
  // Failures, warnings or a run that did nothing: the box lists them and offers the report as a list, which
  // keeps the window open.
  const std::string text = RunEndText(outcome.report, 20, kReportOffer);
  const bool list_wanted = !text.empty() && ui::App().Ask(text, true);
  // The file manager gets the folder whole: a relative one would be taken from the folder it is given as its
  // own current folder, a second time.
  const std::string dest_folder = outcome.dest_folder.empty() ? std::string() : files_.WholePath(outcome.dest_folder);
  if (outcome.file_manager_wanted) OpenDocument("Explorer.exe", "/e,/root," + dest_folder, dest_folder);
  if (list_wanted) ShowReportList(outcome.report);
  else ui::App().Terminate();
}

namespace {
// One frame of the screen: a status line painted more often shows nothing more.
constexpr ULONGLONG kFrameMs = 16;
}  // namespace

void TF::ShowStatus(const std::string& text) { ShowStatus(text, kWhite); }

void TF::ShowStatusNow(const std::string& text) { ShowStatus(text, kWhite, true); }

void TF::ShowIdle() { ShowStatus(std::string(), ui::kButtonFaceColour, true); }

void TF::ShowStatus(const std::string& text, ui::Colour colour, bool now) {
  Pstatus.SetText(text);
  Pstatus.SetBackgroundColour(colour);
  status_waiting_ = true;
  if (now || GetTickCount64() - last_status_paint_ >= kFrameMs) PaintStatus();
}

void TF::ShowProgress(const RunProgress& progress) {
  if (!progress_on_) return;
  progress_ = progress;
  progress_waiting_ = true;
  if (GetTickCount64() - last_status_paint_ >= kFrameMs) PaintStatus();
}

void TF::ApplyProgress() {
  progress_waiting_ = false;
  std::string detail = FilesText(progress_);
  const std::string file = FileText(progress_);
  if (!file.empty()) detail = file + ", " + detail;
  Pstatus.SetProgress(progress_.BytesFraction(), detail);
  taskbar_.Show(ui::App().Handle(), progress_.totals_known ? progress_.BytesFraction() : -1);
  status_waiting_ = true;
}

void TF::ClearProgress() {
  progress_ = RunProgress();
  progress_waiting_ = false;
  Pstatus.SetProgress(-1, "");
  taskbar_.Clear(ui::App().Handle());
  status_waiting_ = true;
}

void TF::PaintStatus() {
  if (progress_waiting_) ApplyProgress();
  if (!status_waiting_) return;
  Pstatus.Update();  // the new text has left the whole panel waiting to be painted
  status_waiting_ = false;
  last_status_paint_ = GetTickCount64();
}

void TF::FormEscape() {
  if (running_) stop_wanted_ = true;
  else if (LVlist.Visible()) HideList();
}

bool TF::FormCloseQuery() {
  if (!running_) return true;
  stop_wanted_ = true;
  close_wanted_ = true;
  return false;
}

void TF::SetBusy(bool busy) {
  if (busy) {
    // Nothing done yet, and the totals still to be counted.
    progress_ = RunProgress();
    progress_waiting_ = progress_on_;
  } else {
    ClearProgress();
    PaintStatus();
  }
  ui::App().SetBusyCursor(busy);
  if (busy && enabled_before_.empty()) {
    for (ui::Control* control : std::initializer_list<ui::Control*>{&Lcfg, &Ecfg, &BBcfg, &Lfld, &Efld, &BBfld,
                                                                        &BBcheck, &BBpreview, &LVlist}) {
      enabled_before_.emplace_back(control, control->Enabled());
      control->SetEnabled(false);
    }
  } else if (!busy) {
    for (const auto& [control, enabled] : enabled_before_) control->SetEnabled(enabled);
    enabled_before_.clear();
  }
  BBgo.SetCaptionAndPicture(busy ? "Stop" : "Start", busy ? "STOP" : "START",
                            busy ? kStopTooltip : kStartTooltip);
  BBgo.SetEnabled(true);
  if (busy && GetActiveWindow() == Handle()) SetFocus(BBgo.Handle());
}

bool TF::StopWanted() {
  TakeInput();
  return stop_wanted_;
}

void TF::TakeInput() {
  if (!running_) return;  // outside a run, a click on Start would start one inside the other
  const ULONGLONG now = GetTickCount64();
  if (now - last_input_ < kFrameMs) return;
  last_input_ = now;
  if (!ui::App().PumpMessages()) stop_wanted_ = true;  // the program is to end
}

void TF::RepaintPoint() {
  // Asking the system to paint what is pending costs a round trip to the Wine server for the window and
  // each of its controls even when nothing is, about 10 µs: ten seconds for a script of a million lines
  // that the console reads in 30 ms. What can be pending is a status line shown less than a frame after
  // the one before, and a part of the window uncovered on screen: both painted within about one frame,
  // which looks the same.
  TakeInput();
  const ULONGLONG now = GetTickCount64();
  if (now - last_paint_ < kFrameMs) return;
  last_paint_ = now;
  if ((status_waiting_ || progress_waiting_) && now - last_status_paint_ >= kFrameMs) PaintStatus();
  PaintPending();
}

void OpenDocument(const std::string& file, const std::string& parameters, const std::string& folder) {
  static const auto shell_execute = SystemFunction<decltype(&ShellExecuteW)>("shell32.dll", "ShellExecuteW");
  if (shell_execute)
    shell_execute(nullptr, nullptr, Utf8ToWide(file).c_str(), Utf8ToWide(parameters).c_str(),
                  Utf8ToWide(folder).c_str(), SW_SHOW);
}
