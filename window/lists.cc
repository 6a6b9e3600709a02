// The parts of the main window that show before they act: the folders in force, Preview and Check with
// their list, and the question before a run removes files.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "application.h"
#include "error.h"
#include "fs/plan_file_system.h"
#include "main_lumarix.h"
#include "running_scope.h"
#include "run/folders_in_force.h"
#include "run/report_output.h"
#include "run/run_listeners.h"
#include "system_function.h"
#include "wide.h"

namespace {

// The host of a plan: the window's busy state, Stop, Esc and repaints, but not the plan's status texts,
// which name files that nothing touches.
class PlanHost : public RunnerHost {
 public:
  explicit PlanHost(TF& window) : window_(window) {}
  void ShowStatus(const std::string&) override {}
  void ShowIdle() override {}
  void RepaintPoint() override { window_.RepaintPoint(); }
  void SetBusy(bool busy) override { window_.SetBusy(busy); }
  bool StopWanted() override { return window_.StopWanted(); }

 private:
  TF& window_;
};

const std::vector<ui::ListColumn> kPlanColumns = {{"Line", 44},   {"Action", 76}, {"Source", 170},
                                                  {"Target", 170}, {"Size", 64},   {"Reason", 320}};
const std::vector<ui::ListColumn> kCheckColumns = {{"Line", 44}, {"Level", 60}, {"Finding", 330}, {"Fix", 330}};

const char* LevelWord(Finding::Level level) {
  switch (level) {
    case Finding::Level::kError: return "error";
    case Finding::Level::kWarning: return "warning";
    case Finding::Level::kNote: return "note";
  }
  return "";
}

// The lowest a list may be, and the most it takes of the screen, in design pixels.
constexpr int kListLeast = 120;
constexpr int kListMost = 420;

}  // namespace

void TF::ShowFolders(bool script_exists) {
  std::string source, dest;
  if (script_exists) {
    try {
      const FoldersInForce folders = ReadFoldersInForce(files_, Ecfg.Text(), Efld.Text());
      source = FolderInForceText("Source", folders.source);
      dest = FolderInForceText("Destination", folders.dest);
      if (folders.later_destinations > 0)
        dest += ", then " + std::to_string(folders.later_destinations) + " more the script names";
    } catch (const std::exception& e) {
      source = ErrorBoxText(e.what());  // the run would stop at the same words
    }
  }
  Lsrc.SetText(source);
  Ldst.SetText(dest);
}

bool TF::RunPlan(RunOutcome& outcome, std::vector<PlanRow>& rows) {
  PlanRows plan_rows;
  PlanFileSystem plan(files_);
  OperationListing listing([&plan_rows](const FileOperation& operation) { plan_rows.Planned(operation); });
  PlanHost host(*this);
  ScriptRunner planner(host, plan);
  RunRequest request;
  request.script = Ecfg.Text();
  request.fallback_folder = Efld.Text();
  request.keep_files = true;
  request.listeners.push_back(&listing);
  ShowStatus("Preview: reading what the run would do...", kWhite, true);
  {
    RunningScope running(running_, stop_wanted_, close_wanted_);
    outcome = planner.RunScript(request);
  }
  if (close_wanted_) {
    ui::App().Terminate();
    return false;
  }
  if (outcome.end == RunEnd::kStoppedByUser) {
    ShowStatus("Preview stopped by the user.", kWhite, true);
    return false;
  }
  ShowIdle();
  rows = plan_rows.Rows(outcome.report);
  return true;
}

void TF::ShowPlanList(std::vector<PlanRow> rows, const RunOutcome& outcome) {
  plan_rows_ = std::move(rows);
  list_kind_ = ListKind::kPlan;
  LVlist.SetColumns(kPlanColumns);
  LVlist.SetRowCount(plan_rows_.size());
  std::string counts = "Start would: " + PlanCountsText(CountRows(plan_rows_));
  if (outcome.stop) counts += "; then it stops: " + ErrorBoxText(*outcome.stop);
  ShowList(counts);
}

void TF::BBpreviewClick() {
  if (running_) return;
  RunOutcome outcome;
  std::vector<PlanRow> rows;
  if (RunPlan(outcome, rows)) ShowPlanList(std::move(rows), outcome);
}

void TF::BBcheckClick() {
  if (running_) return;
  list_script_ = Ecfg.Text();
  const CheckResult result = CheckScript(files_, {list_script_, Efld.Text()});
  findings_ = result.findings;
  list_kind_ = ListKind::kCheck;
  LVlist.SetColumns(kCheckColumns);
  LVlist.SetRowCount(findings_.size());
  ShowList("Check: " + FindingCount(findings_) + (findings_.empty() ? "" : "; a double-click opens the script"));
}

void TF::ShowList(const std::string& counts) {
  Llist.SetText(counts);
  if (!LVlist.Visible()) top_before_list_ = Top();
  // As high as the screen has room for below the window's first rows, within bounds.
  const int room = WorkAreaHeight() - FrameHeight() - kListTop;
  const int height = std::clamp(room, kListLeast, kListMost);
  LVlist.SetBounds({0, kListTop, 634, height});
  SetClientHeight(kListTop + height);
  KeepOnScreen();
  Llist.SetVisible(true);
  LVlist.SetVisible(true);
  SetFocus(LVlist.Handle());
}

void TF::HideList() {
  const bool had_focus = GetFocus() == LVlist.Handle();
  LVlist.SetVisible(false);
  Llist.SetVisible(false);
  LVlist.SetRowCount(0);
  SetClientHeight(kClientHeight);
  SetTop(top_before_list_);  // where it stood before the list moved it up, if it did
  if (had_focus) SetFocus((list_kind_ == ListKind::kCheck ? BBcheck : BBpreview).Handle());
}

void TF::ShowReportList(const RunReport& report) {
  plan_rows_ = PlanRows().Rows(report);
  list_kind_ = ListKind::kReport;
  LVlist.SetColumns(kPlanColumns);
  LVlist.SetRowCount(plan_rows_.size());
  ShowList("The run: " + CountsText(report));
}

std::string TF::ListRowText(size_t row, int column) const {
  if (list_kind_ == ListKind::kCheck) {
    if (row >= findings_.size()) return {};
    const Finding& finding = findings_[row];
    switch (column) {
      case 0: return std::to_string(finding.line);
      case 1: return LevelWord(finding.level);
      case 2: return finding.what;
      case 3: return finding.fix;
    }
    return {};
  }
  if (row >= plan_rows_.size()) return {};
  return PlanRowText(plan_rows_[row], static_cast<PlanColumn>(column), list_kind_ == ListKind::kReport);
}

Colour TF::ListRowColour(size_t row) const {
  if (list_kind_ == ListKind::kCheck)
    return row < findings_.size() && findings_[row].level == Finding::Level::kError ? kRed : ui::kWindowTextColour;
  if (row >= plan_rows_.size()) return ui::kWindowTextColour;
  switch (plan_rows_[row].kind) {
    case PlanRow::Kind::kRecycle:
    case PlanRow::Kind::kDelete:
    case PlanRow::Kind::kFail: return kRed;
    default: return ui::kWindowTextColour;
  }
}

void TF::ListRowActivated(size_t) {
  if (list_kind_ != ListKind::kCheck) return;
  EditDocument(list_script_);
}

bool TF::RemovalsConfirmed() {
  FoldersInForce folders;
  try {
    folders = ReadFoldersInForce(files_, Ecfg.Text(), Efld.Text());
  } catch (const std::exception&) {
    return true;  // the run stops at the same error, and removes nothing
  }
  if (folders.prune == PruneMode::kOff) return true;
  RunOutcome outcome;
  std::vector<PlanRow> rows;
  if (!RunPlan(outcome, rows)) return false;
  const PlanCounts counts = CountRows(rows);
  // A plan on show is replaced by this newer one, which the question is about.
  if (LVlist.Visible() && list_kind_ == ListKind::kPlan) ShowPlanList(rows, outcome);
  const std::string question = RemovalQuestion(counts, folders.dest.path);
  if (question.empty()) return true;
  return ui::App().Ask(question);
}

void EditDocument(const std::string& file) {
  static const auto shell_execute = SystemFunction<decltype(&ShellExecuteW)>("shell32.dll", "ShellExecuteW");
  if (!shell_execute) return;
  const std::wstring wide = Utf8ToWide(file);
  // The program the system has for editing the file type; where it has none, Notepad.
  const auto done = shell_execute(nullptr, L"edit", wide.c_str(), nullptr, nullptr, SW_SHOW);
  if (reinterpret_cast<INT_PTR>(done) <= 32)
    shell_execute(nullptr, nullptr, L"notepad.exe", (L"\"" + wide + L"\"").c_str(), nullptr, SW_SHOW);
}
