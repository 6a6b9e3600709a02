#include "main_lumarix.h"

#include <windows.h>
#include <shellapi.h>

#include "ansi.h"
#include "app_info.h"
#include "application.h"
#include "command_line.h"
#include "error.h"
#include "paths.h"
#include "resource_ids.h"
#include "system_function.h"
#include "text.h"

TF* F = nullptr;

namespace {

constexpr ui::Colour kRedText = 0x000000FF;
constexpr ui::Colour kWhite = 0x00FFFFFF;

ui::BitButtonArgs Button(ui::Bounds bounds, int id, const char* caption, int picture, const char* tooltip) {
  ui::BitButtonArgs args;
  args.bounds = bounds;
  args.id = id;
  args.caption = caption;
  args.picture = picture;
  args.tooltip = tooltip;
  args.font_face = "Arial";
  args.font_height = 15;
  args.bold = true;
  return args;
}

}  // namespace

// The design: positions in the client area, sizes, texts and tooltips.
TF::TF()
    : Form({kMainWindowClass, {634, 121}, "Tahoma", 13}),
      BBcfg(*this, Button({544, 12, 89, 33}, kBBcfg, "Open", IDB_OPEN_SCRIPT, "Open config file...")),
      Ecfg(*this, {{0, 16, 537, 24}, kEcfg}),
      Lcfg(*this, {{0, 0, 165, 16}, kLcfg, "Configuration file (.lumarix)"}),
      BBfld(*this, Button({448, 60, 89, 33}, kBBfld, "Select", IDB_SELECT_FOLDER, "Select destination folder")),
      Efld(*this, {{0, 64, 441, 24}, kEfld}),
      Lfld(*this, {{0, 48, 100, 16}, kLfld, "Destination folder"}),
      BBgo(*this, Button({544, 60, 89, 33}, kBBgo, "Start", IDB_START, "Start copying the web pages...")),
      Pstatus(*this, {{0, 100, 634, 21}, kPstatus}),
      OD(*this, "Config files (*.lumarix)|*.lumarix|All files (*.*)|*.*") {
  SetTabOrder({&Ecfg, &BBcfg, &Efld, &BBfld, &BBgo, &Pstatus});
  SetActiveControl(Efld);
  BBgo.SetEnabled(false);
  OnCreate = [this] { FormCreate(); };
  OnDestroy = [this] { FormDestroy(); };
  Ecfg.OnChange = [this] { TestValid(); };
  Efld.OnChange = [this] { TestValid(); };
  BBcfg.OnClick = [this] { BBcfgClick(); };
  BBfld.OnClick = [this] { BBfldClick(); };
  BBgo.OnClick = [this] { BBgoClick(); };
}

void TF::FormCreate() {
  Runner.emplace(*this, files_);
  SetCaption(AppInfo ? AppInfo->FileDescription + " v" + AppInfo->FileVersion : " v");
  LoadSettings(*this);
  std::string argument = ScriptArgument(GetCommandLineA());
  if (NamesExistingFile(argument)) {
    Ecfg.SetText(argument);
    BBcfg.SetEnabled(false);
  }
}

void TF::FormDestroy() {
  SaveSettings(*this);
  Runner.reset();
}

void TF::TestValid() {
  bool script_exists = NamesExistingFile(Ecfg.Text());
  Ecfg.SetTextColour(script_exists ? ui::kWindowTextColour : kRedText);
  bool folder_exists = FolderExists(Efld.Text());
  Efld.SetTextColour(folder_exists ? ui::kWindowTextColour : kRedText);
  BBgo.SetEnabled(script_exists);
}

void TF::BBcfgClick() {
  OD.FilterIndex = 1;
  OD.FileName = Ecfg.Text();
  if (OD.Execute()) Ecfg.SetText(OD.FileName);
}

void TF::BBfldClick() {
  OD.FilterIndex = 2;
  OD.FileName = AsFolderPath(Efld.Text()) + "*.*";
  if (OD.Execute()) Efld.SetText(FolderPart(OD.FileName));
}

void TF::BBgoClick() {
  RunOutcome outcome = Runner->RunScript({Ecfg.Text(), Efld.Text()});
  if (outcome.stop) throw Error(*outcome.stop);
  // The report holds UTF-8; the box shows the code page, as the status line does.
  const std::string warning = Utf8ToAnsi(RunWarningText(outcome.report));
  if (!warning.empty()) ui::App().ShowWarning(warning);
  if (outcome.file_manager_wanted) OpenDocument("Explorer.exe", "/e,/root," + outcome.dest_folder, outcome.dest_folder);
  ui::App().Terminate();
}

void TF::ShowStatus(const std::string& text) { ShowStatus(text, kWhite); }

void TF::ShowIdle() { ShowStatus(std::string(), ui::kButtonFaceColour); }

void TF::ShowStatus(const std::string& text, ui::Colour colour) {
  Pstatus.SetText(text);
  Pstatus.SetBackgroundColour(colour);
  Pstatus.Update();  // the new text has left the whole panel waiting to be painted
}

void TF::SetBusy(bool busy) {
  ui::App().SetBusyCursor(busy);
  SetEnabled(!busy);
  BBgo.SetEnabled(!busy);
}

void TF::RepaintPoint() {
  // Asking the system to paint what is pending costs a round trip to the Wine server for the window and
  // each of its controls even when nothing is, about 10 µs: ten seconds for a script of a million lines
  // that the console reads in 30 ms. What a run changes in the window paints itself at once (the status
  // line, and Start and the window as they are disabled and enabled), so what can be pending is a part of
  // the window uncovered on screen: painted within about one frame, which looks the same.
  constexpr ULONGLONG kFrameMs = 16;
  const ULONGLONG now = GetTickCount64();
  if (now - last_paint_ < kFrameMs) return;
  last_paint_ = now;
  PaintPending();
}

void OpenDocument(const std::string& file, const std::string& parameters, const std::string& folder) {
  static const auto shell_execute = SystemFunction<decltype(&ShellExecuteA)>("shell32.dll", "ShellExecuteA");
  if (shell_execute) shell_execute(nullptr, nullptr, file.c_str(), parameters.c_str(), folder.c_str(), SW_SHOW);
}
