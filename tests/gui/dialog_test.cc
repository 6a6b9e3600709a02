// The two open dialogs: the folder is chosen by picking any file in it, the script by picking it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lumarix_app.h"
#include "sample_site.h"

namespace {

/// Whether the dialog is centred horizontally on the main window's monitor, with a third of the height that
/// it leaves free above it; waits a little, since the dialog is moved once it has initialised.
testing::AssertionResult PlacedOnTheMonitor(HWND dialog, HWND main) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& m = monitor.rcMonitor;
  RECT d{};
  int want_left = 0, want_top = 0;
  auto placed = [&] {
    GetWindowRect(dialog, &d);
    want_left = m.left + ((m.right - m.left) - (d.right - d.left)) / 2;
    want_top = m.top + ((m.bottom - m.top) - (d.bottom - d.top)) / 3;
    return std::abs(d.left - want_left) <= 1 && std::abs(d.top - want_top) <= 1;
  };
  if (WaitUntil(placed, 5000)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "dialog at " << d.left << "," << d.top << ", expected " << want_left << ","
                                     << want_top;
}

TEST(Dialog, FolderDialogPutsTheFolderOfThePickedFile) {
  struct Case {
    const char* name;
    std::string pick;
    std::string folder;
  } cases[] = {
      {"an existing file", "src\\index.htm", "src\\"},
      {"a typed name that does not exist", "src\\img\\new page.htm", "src\\img\\"},
      {"cancelled", "", "kept\\"},
  };
  LumarixApp app;
  SampleSite site(app.dir());
  ASSERT_TRUE(app.Launch());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(app.SetText(kEfld, app.dir() / "kept\\"));
    app.Click(kBBfld);
    ASSERT_TRUE(WaitUntil([&] { return app.OpenDialog() != nullptr; }, 10000));
    EXPECT_FALSE(IsWindowEnabled(app.window()));  // the dialog is modal
    EXPECT_TRUE(PlacedOnTheMonitor(app.OpenDialog(), app.window()));
    ASSERT_TRUE(app.AnswerOpenDialog(c.pick.empty() ? "" : app.dir() / c.pick));
    EXPECT_EQ(app.Text(kEfld), app.dir() / c.folder);
    EXPECT_TRUE(IsWindowEnabled(app.window()));
  }
  EXPECT_TRUE(app.Shows(kEfld, app.Text(kEfld), Ink::kRed));  // "kept\" does not exist
}

TEST(Dialog, ScriptDialogPutsThePickedScript) {
  LumarixApp app;
  SampleSite site(app.dir());
  ASSERT_TRUE(app.Launch());
  ASSERT_FALSE(app.Enabled(kBBgo));
  app.Click(kBBcfg);
  ASSERT_TRUE(app.AnswerOpenDialog(site.script));
  EXPECT_EQ(app.Text(kEcfg), site.script);
  EXPECT_TRUE(app.Enabled(kBBgo));
  EXPECT_TRUE(app.InkIs(kEcfg, Ink::kWindowText));

  // Cancelling changes nothing.
  app.Click(kBBcfg);
  ASSERT_TRUE(app.AnswerOpenDialog(""));
  EXPECT_EQ(app.Text(kEcfg), site.script);

  // Confirming the path that the box already holds is no change, so the disk is not looked at again: Start
  // stays enabled although the script has gone meanwhile.
  ASSERT_TRUE(DeleteFileA(site.script.c_str()));
  app.Click(kBBcfg);
  ASSERT_TRUE(app.AnswerOpenDialog(site.script));
  EXPECT_EQ(app.Text(kEcfg), site.script);
  EXPECT_TRUE(app.Enabled(kBBgo));
  // Another name is a change: the rule runs and finds no script there.
  app.Click(kBBcfg);
  ASSERT_TRUE(app.AnswerOpenDialog(app.dir() / "gone.lumarix"));
  EXPECT_EQ(app.Text(kEcfg), app.dir() / "gone.lumarix");
  EXPECT_FALSE(app.Enabled(kBBgo));
  EXPECT_TRUE(app.InkIs(kEcfg, Ink::kRed));
}

TEST(Close, ClosingWithoutARunStoresTheSettings) {
  LumarixApp app;
  SampleSite site(app.dir());
  app.settings().PutNumber("WinTop", 50);
  app.settings().PutNumber("WinLeft", 60);
  ASSERT_TRUE(app.Launch());
  ASSERT_TRUE(app.SetText(kEcfg, app.dir() / "typed.lumarix"));
  ASSERT_TRUE(app.SetText(kEfld, site.out));
  // Move the window, as a user dragging it would.
  SetWindowPos(app.window(), nullptr, 310, 220, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  ASSERT_TRUE(WaitUntil([&] { return app.WindowRect().left == 310 && app.WindowRect().top == 220; }, 5000));

  app.Close();
  ASSERT_TRUE(app.Exits(0));
  EXPECT_EQ(app.settings().Get("WinTop")->Number(), 220);
  EXPECT_EQ(app.settings().Get("WinLeft")->Number(), 310);
  EXPECT_EQ(app.settings().Get("Folder")->Text(), site.out);
  EXPECT_EQ(app.settings().Get("Config")->Text(), app.dir() / "typed.lumarix");
  EXPECT_FALSE(DirExists(site.out));  // no run
}

}  // namespace
