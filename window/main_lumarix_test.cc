#include "main_lumarix.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

#include "application.h"
#include "scoped_temp_dir.h"
#include "ui_test_support.h"

namespace {

RECT ChildRect(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(MainWindow, ControlsSitInsideTheClientAreaWithoutOverlapAndAreFoundByTheirIds) {
  TF f;
  HWND w = f.Handle();
  char name[64];
  GetClassNameA(w, name, sizeof name);
  EXPECT_STREQ(name, "LumarixMain");
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 634);
  EXPECT_EQ(client.bottom, 161);
  struct Control { int id; const char* window_class; } controls[] = {
      {kLcfg, "Static"}, {kEcfg, "Edit"}, {kBBcfg, "Button"}, {kLfld, "Static"},
      {kEfld, "Edit"}, {kBBfld, "Button"}, {kBBgo, "Button"}, {kPstatus, "LumarixPanel"},
      {kLsrc, "Static"}, {kLdst, "Static"}, {kBBcheck, "Button"}, {kBBpreview, "Button"},
  };
  std::vector<RECT> rects;
  for (const Control& c : controls) {
    SCOPED_TRACE(c.id);
    HWND child = GetDlgItem(w, c.id);
    ASSERT_TRUE(child);
    GetClassNameA(child, name, sizeof name);
    EXPECT_STRCASEEQ(name, c.window_class);
    RECT r = ChildRect(w, child);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 634 && r.bottom <= 161);
    for (const RECT& other : rects) {
      RECT overlap;
      EXPECT_FALSE(IntersectRect(&overlap, &r, &other));
    }
    rects.push_back(r);
  }
  // The status line is docked to the bottom edge, across the whole width.
  RECT status = ChildRect(w, f.Pstatus.Handle());
  EXPECT_EQ(status.bottom, 161);
  EXPECT_EQ(status.right - status.left, 634);
  // The list and its counts are there, hidden, until Preview or Check shows them.
  EXPECT_STRCASEEQ((GetClassNameA(f.LVlist.Handle(), name, sizeof name), name), "SysListView32");
  EXPECT_FALSE(f.LVlist.Visible());
  EXPECT_FALSE(f.Llist.Visible());
}

TEST(MainWindow, LabelsShowTheirWholeTextAboveTheirEditBoxes) {
  TF f;
  for (const ui::Label* label : {&f.Lcfg, &f.Lfld}) {
    std::string text = label->Text();
    SCOPED_TRACE(text);
    HDC dc = GetDC(label->Handle());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label->Handle(), WM_GETFONT, 0, 0)));
    SIZE needed;
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &needed);
    SelectObject(dc, old);
    ReleaseDC(label->Handle(), dc);
    RECT r = ChildRect(f.Handle(), label->Handle());
    EXPECT_GE(r.right - r.left, needed.cx);
    EXPECT_GE(r.bottom - r.top, needed.cy);
    EXPECT_EQ(r.left, 0);
  }
  EXPECT_EQ(ChildRect(f.Handle(), f.Lcfg.Handle()).top, 0);
  EXPECT_EQ(ChildRect(f.Handle(), f.Lfld.Handle()).top, 48);
  EXPECT_EQ(f.Lcfg.Text(), "Configuration file (.lumarix)");
  EXPECT_EQ(f.Lfld.Text(), "Destination folder");
}

TEST(MainWindow, StartsWithStartDisabledAndTabsInTheDesignedOrder) {
  TF f;
  EXPECT_TRUE(f.BBcfg.Enabled());
  EXPECT_TRUE(f.BBfld.Enabled());
  EXPECT_FALSE(f.BBgo.Enabled());
  EXPECT_EQ(ui::testing::WindowText(f.Pstatus.Handle()), "");
  EXPECT_FALSE(f.BBcheck.Enabled());
  EXPECT_FALSE(f.BBpreview.Enabled());
  for (ui::BitButton* button : {&f.BBgo, &f.BBcheck, &f.BBpreview}) button->SetEnabled(true);  // all stops
  HWND order[] = {f.Ecfg.Handle(), f.BBcfg.Handle(), f.Efld.Handle(),     f.BBfld.Handle(),
                  f.BBgo.Handle(), f.BBcheck.Handle(), f.BBpreview.Handle()};
  HWND at = order[6];
  for (HWND want : order) {
    at = GetNextDlgTabItem(f.Handle(), at, FALSE);
    EXPECT_EQ(at, want);
  }
}

struct Looks {
  bool script_red;
  bool folder_red;
  bool start;
};

Looks LooksOf(const TF& f) {
  return {f.Ecfg.TextColour() == 0x0000FF, f.Efld.TextColour() == 0x0000FF, f.BBgo.Enabled()};
}

TEST(MainWindow, ValidationColoursBothTextsAndStartFollowsTheScriptOnly) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "site.lumarix", "[Setup]\r\n"));
  ASSERT_TRUE(CreateDirectoryA((t / "out").c_str(), nullptr));
  TF f;
  struct Case { std::string script, folder; Looks want; } cases[] = {
      {"", "", {true, true, false}},
      {t / "missing.lumarix", t / "out", {true, false, false}},
      {t / "out", t / "out\\", {true, false, false}},              // a folder is no script
      {t / "*.lumarix", t / "out", {true, false, false}},          // a pattern, even one that matches
      {t / "site.lumarix", t / "missing", {false, true, true}},    // the folder never affects Start
      {t / "site.lumarix", t / "out", {false, false, true}},
      {t / "site.lumarix", t / "out\\", {false, false, true}},
      {t / "site.lumarix", t / "site.lumarix", {false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + " | " + c.folder);
    // Emptied first, so that each row is a real change of both texts.
    f.Ecfg.SetText("-");
    f.Efld.SetText("-");
    f.Efld.SetText(c.folder);
    f.Ecfg.SetText(c.script);
    Looks got = LooksOf(f);
    EXPECT_EQ(got.script_red, c.want.script_red);
    EXPECT_EQ(got.folder_red, c.want.folder_red);
    EXPECT_EQ(got.start, c.want.start);
  }
}

TEST(MainWindow, ValidationLooksAtTheDiskOnlyWhenATextChanges) {
  ScopedTempDir t;
  TF f;
  f.Ecfg.SetText(t / "later.lumarix");
  ASSERT_TRUE(WriteFileBytes(t / "later.lumarix", "x"));
  f.Ecfg.SetText(t / "later.lumarix");  // the same text: no change, no new look
  EXPECT_FALSE(f.BBgo.Enabled());
  EXPECT_EQ(f.Ecfg.TextColour(), 0x0000FFu);
  f.Efld.SetText("x");  // a change of the other text runs the rule for both
  EXPECT_TRUE(f.BBgo.Enabled());
  EXPECT_EQ(f.Ecfg.TextColour(), ui::kWindowTextColour);
}

// A drop as the file manager hands it over: a DROPFILES header, then each path (UTF-16, from UTF-8) ended
// by a NUL, then a final NUL, in memory that the receiving window releases.
HGLOBAL MakeDrop(const std::vector<std::string>& paths) {
  size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
  for (const std::string& path : paths) size += (Utf8ToWide(path).size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* at = reinterpret_cast<wchar_t*>(drop + 1);
  for (const std::string& path : paths) {
    const std::wstring wide = Utf8ToWide(path);
    std::memcpy(at, wide.data(), wide.size() * sizeof(wchar_t));
    at += wide.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

// WM_DROPFILES carries memory only this process can read, so the drop is made here, on the real window.
TEST(MainWindow, AScriptDroppedFromTheFileManagerIsTakenAsIfTyped) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "site.lumarix", "[Setup]\r\n"));
  ASSERT_TRUE(WriteFileBytes(t / "notes.txt", "x"));
  const std::string polish = t / "\xC5\x81\xC3\xB3" "d\xC5\xBA.lumarix";  // Łódź.lumarix
  ASSERT_TRUE(WriteFileBytesUtf8(polish, "[Setup]\r\n"));
  struct Case { const char* name; std::vector<std::string> dropped; bool open_enabled; std::string want; Looks looks; };
  const Case cases[] = {
      {"a script", {t / "site.lumarix"}, true, t / "site.lumarix", {false, true, true}},
      {"a script named outside the code page", {polish}, true, polish, {false, true, true}},
      {"the first script among other files", {t / "notes.txt", t / "Gone.LUMARIX", t / "site.lumarix"}, true,
       t / "Gone.LUMARIX", {true, true, false}},  // as if typed: red, and no Start
      {"no script among the files", {t / "notes.txt"}, true, "typed.lumarix", {true, true, false}},
      {"Open disabled: a script from the command line stays", {t / "site.lumarix"}, false, "typed.lumarix",
       {true, true, false}},
  };
  TF f;
  EXPECT_TRUE(f.AcceptsFiles());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.BBcfg.SetEnabled(c.open_enabled);
    f.Ecfg.SetText("typed.lumarix");
    SendMessageA(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.dropped)), 0);
    EXPECT_EQ(f.Ecfg.Text(), c.want);
    Looks got = LooksOf(f);
    EXPECT_EQ(got.script_red, c.looks.script_red);
    EXPECT_EQ(got.start, c.looks.start);
  }
}

// True when the status line on screen is what a paint of its current text and colour gives.
bool StatusOnScreenIsCurrent(TF& f) {
  ui::testing::Capture shown(f.Pstatus.Handle());
  f.Pstatus.Repaint();
  ui::testing::Capture current(f.Pstatus.Handle());
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.At(x, y) != current.At(x, y)) return false;
  return true;
}

// The status text is current at once; it is painted at once when the last paint is a frame old, and else
// later, within a frame. What must be seen is painted before returning: a status before a long copy, the
// cleared line, and whatever the line holds when the run ends.
TEST(MainWindow, TheStatusLinePaintsAtMostOnceAFrameAndWhatMustBeSeenAtOnce) {
  TF f;
  ShowWindow(f.Handle(), SW_SHOWNORMAL);
  ui::testing::Pump();
  Sleep(20);
  f.ShowStatus("c:\\out\\index.htm");  // the last paint is older than a frame
  EXPECT_EQ(ui::testing::WindowText(f.Pstatus.Handle()), "c:\\out\\index.htm");
  EXPECT_EQ(ui::testing::Capture(f.Pstatus.Handle()).At(400, 10), RGB(255, 255, 255));
  EXPECT_TRUE(StatusOnScreenIsCurrent(f));

  const ULONGLONG before = GetTickCount64();
  f.ShowStatusNow("c:\\out\\index.htm");
  f.ShowStatus("c:\\out\\a much longer name than the one before.htm");
  const bool within_a_frame = GetTickCount64() - before < 16;
  EXPECT_EQ(ui::testing::WindowText(f.Pstatus.Handle()), "c:\\out\\a much longer name than the one before.htm");
  ui::testing::Capture waiting(f.Pstatus.Handle());
  if (within_a_frame) {  // else the machine was too slow to tell, and it may have been painted
    f.PaintStatus();
    ui::testing::Capture painted(f.Pstatus.Handle());
    int differ = 0;
    for (int x = 0; x < painted.width(); ++x) differ += waiting.At(x, 10) != painted.At(x, 10);
    EXPECT_GT(differ, 0) << "a second status within a frame was painted at once";
  }

  f.ShowStatus("a.htm");
  Sleep(20);
  f.RepaintPoint();  // a repaint point a frame later paints the waiting line
  EXPECT_TRUE(StatusOnScreenIsCurrent(f));

  f.ShowStatus("b.htm");
  f.ShowStatusNow("big.zip");  // a long copy follows: painted however recent the last paint
  EXPECT_TRUE(StatusOnScreenIsCurrent(f));

  f.ShowStatus("c.htm");
  f.ShowIdle();
  EXPECT_EQ(ui::testing::Capture(f.Pstatus.Handle()).At(400, 10), GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(StatusOnScreenIsCurrent(f));

  f.SetBusy(true);
  f.ShowStatus("d.htm");
  f.ShowStatus("e.htm");
  f.SetBusy(false);  // the end of a run, whatever its outcome
  EXPECT_TRUE(StatusOnScreenIsCurrent(f));
  EXPECT_EQ(ui::testing::Capture(f.Pstatus.Handle()).At(400, 10), RGB(255, 255, 255));
}

// Runs that end normally and on an error leave their last text painted, whatever came just before.
TEST(MainWindow, ARunLeavesItsLastStatusPainted) {
  ScopedTempDir t;
  ASSERT_TRUE(CreateDirectoryA((t / "src").c_str(), nullptr));
  for (const char* name : {"a.htm", "b.htm", "c.htm"}) ASSERT_TRUE(WriteFileBytes(t / "src\\" + name, name));
  const std::string copies = "[Setup]\r\nSource=" + t / "src" + "\r\nDestination=" + t / "out" +
                             "\r\n[Copy]\r\na.htm\r\nb.htm\r\nc.htm\r\n";
  struct Case { const char* tail; bool stops; const char* text; } cases[] = {
      {"", false, ""},
      {"[TextBegin] nul.txt\r\nx\r\n[TextEnd]\r\n", true, "nul.txt"},  // a device: the run stops there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TF f;
    Win32FileSystem files;
    ScriptRunner runner(f, files);
    ShowWindow(f.Handle(), SW_SHOWNORMAL);
    ui::testing::Pump();
    ASSERT_TRUE(WriteFileBytes(t / "run.lumarix", copies + c.tail));
    RunOutcome outcome = runner.RunScript({t / "run.lumarix", ""});
    EXPECT_EQ(outcome.stop.has_value(), c.stops);
    EXPECT_EQ(ui::testing::WindowText(f.Pstatus.Handle()), c.text);
    EXPECT_TRUE(StatusOnScreenIsCurrent(f));
  }
}

// During a run only Stop takes input: every other control is disabled, the window itself is not (so that
// Stop, Esc and the close box work). After it, each control is as it was: Open stays disabled when a
// script from the command line disabled it.
TEST(MainWindow, BusyTurnsStartIntoStopAndDisablesEveryOtherControlUntilTheEnd) {
  for (bool open_enabled : {true, false}) {
    SCOPED_TRACE(open_enabled ? "Open enabled" : "Open disabled");
    TF f;
    f.BBcfg.SetEnabled(open_enabled);
    const std::vector<const ui::Control*> others = {&f.Lcfg, &f.Ecfg, &f.BBcfg, &f.Lfld, &f.Efld, &f.BBfld};
    f.SetBusy(true);
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(f.BBgo.Enabled());
    EXPECT_EQ(f.BBgo.Text(), "Stop");
    for (const ui::Control* control : others) EXPECT_FALSE(control->Enabled()) << control->Id();
    EXPECT_TRUE(ui::App().BusyCursor());
    f.SetBusy(false);  // after a failed run, whatever the script test would say now
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(f.BBgo.Enabled());
    EXPECT_EQ(f.BBgo.Text(), "Start");
    for (const ui::Control* control : others)
      EXPECT_EQ(control->Enabled(), control != &f.BBcfg || open_enabled) << control->Id();
    EXPECT_FALSE(ui::App().BusyCursor());
  }
}

// During a run the window takes input only to stop it: a drop, a click on the button (Stop) twice, a
// text set on the script's box, all waiting when the run takes input at its first line, start no second
// run; the run ends as stopped, its counts on the status line, and the window is ready again.
TEST(MainWindow, InputDuringARunOnlyStopsIt) {
  ScopedTempDir t;
  ASSERT_TRUE(CreateDirectoryA((t / "src").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(t / "src\\a.htm", "a"));
  const std::string script = t / "run.lumarix";
  ASSERT_TRUE(WriteFileBytes(script, "[Setup]\r\nSource=" + t / "src" + "\r\nDestination=" + t / "out" +
                                         "\r\n[Copy]\r\na.htm\r\n"));
  ASSERT_TRUE(WriteFileBytes(t / "other.lumarix", "[Setup]\r\n"));
  TF f;
  Win32FileSystem files;
  f.Runner.emplace(f, files);
  f.Ecfg.SetText(script);
  SendMessageA(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({t / "other.lumarix"})), 0);
  ASSERT_EQ(f.Ecfg.Text(), t / "other.lumarix");  // taken while no run goes
  f.Ecfg.SetText(script);
  PostMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({t / "other.lumarix"})), 0);
  PostMessageA(f.BBgo.Handle(), BM_CLICK, 0, 0);
  PostMessageA(f.BBgo.Handle(), BM_CLICK, 0, 0);
  f.BBgoClick();
  EXPECT_FALSE(f.Running());
  EXPECT_EQ(f.Ecfg.Text(), script);
  EXPECT_EQ(ui::testing::WindowText(f.Pstatus.Handle()),
            "Stopped by the user. 0 files copied, 0 text files, 0 bytes, 0 failures, 0 warnings, 0 passed over");
  EXPECT_EQ(GetFileAttributesA((t / "out").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(f.BBgo.Text(), "Start");
  EXPECT_TRUE(f.BBgo.Enabled());
  EXPECT_TRUE(f.Ecfg.Enabled());
}

// The progress of a run on the status line: a thin bar along its bottom edge filled to the bytes done
// against the total (with the big copy under way), and at its right end the files done of the total and
// the big copy's own percentage; "counting..." before the totals are known; nothing once the run is over.
TEST(MainWindow, TheStatusLineShowsTheProgressAsAThinBarAndTheCountsAtItsRightEnd) {
  TF f;
  ShowWindow(f.Handle(), SW_SHOWNORMAL);
  ui::testing::Pump();
  f.SetBusy(true);
  f.ShowStatusNow("big.bin");
  EXPECT_EQ(f.Pstatus.Detail(), "0 files, counting...");
  EXPECT_EQ(f.Pstatus.Fraction(), 0.0);
  RunProgress p;
  p.files_done = 1;
  p.bytes_done = 100;
  p.totals_known = true;
  p.files_total = 4;
  p.bytes_total = 1000;
  p.file_size = 400;
  p.file_done = 100;
  Sleep(20);
  f.ShowProgress(p);  // a frame after the last paint: painted at once
  EXPECT_EQ(f.Pstatus.Detail(), "this file 25 %, 1 of 4 files");
  EXPECT_DOUBLE_EQ(f.Pstatus.Fraction(), 0.2);
  EXPECT_TRUE(StatusOnScreenIsCurrent(f));
  ui::testing::Capture shown(f.Pstatus.Handle());
  const int bar = shown.height() - 2, middle = shown.height() / 2, width = shown.width();
  EXPECT_EQ(shown.At(width / 10, bar), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(shown.At(width / 2, bar), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(shown.At(width - 4, middle), RGB(255, 255, 255));  // right of the counts: the line's own colour
  f.SetBusy(false);
  EXPECT_EQ(f.Pstatus.Detail(), "");
  EXPECT_TRUE(StatusOnScreenIsCurrent(f));
  EXPECT_NE(ui::testing::Capture(f.Pstatus.Handle()).At(width / 10, bar), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(MainWindow, TheRepaintPointPaintsWhatIsPending) {
  TF f;
  ShowWindow(f.Handle(), SW_SHOWNORMAL);
  ui::testing::Pump();
  // The busy state paints Start and the window at once: nothing is left for a repaint point.
  f.SetBusy(true);
  EXPECT_FALSE(GetUpdateRect(f.BBgo.Handle(), nullptr, FALSE)) << "Start left unpainted";
  EXPECT_FALSE(GetUpdateRect(f.Handle(), nullptr, FALSE)) << "the window left unpainted";
  // A part uncovered on screen is painted by a repaint point once a frame has passed.
  f.RepaintPoint();
  InvalidateRect(f.Handle(), nullptr, TRUE);
  InvalidateRect(f.BBgo.Handle(), nullptr, TRUE);
  Sleep(40);
  f.RepaintPoint();
  EXPECT_FALSE(GetUpdateRect(f.Handle(), nullptr, FALSE)) << "the window left unpainted";
  EXPECT_FALSE(GetUpdateRect(f.BBgo.Handle(), nullptr, FALSE)) << "Start left unpainted";
  f.SetBusy(false);
}

}  // namespace
