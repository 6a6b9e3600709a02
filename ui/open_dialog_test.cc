#include "open_dialog.h"

#include <gtest/gtest.h>

#include "../tests/support/scoped_temp_dir.h"
#include "ui_test_support.h"

namespace ui {
namespace {

using testing::Helper;
using testing::SampleForm;

/// What the helper thread saw of the dialog.
struct Seen {
  bool found = false;
  HWND owner = nullptr;
  RECT place{};
  Point want{};
};

/// Waits for the open dialog, notes where it stands, types name into it and confirms, or cancels when
/// name is null.
void Answer(Seen& seen, const char* name) {
  HWND dialog = testing::WaitForWindow("#32770", "Open");
  if (!dialog) return;
  seen.found = true;
  seen.owner = GetWindow(dialog, GW_OWNER);
  GetWindowRect(dialog, &seen.place);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoA(MonitorFromWindow(seen.owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& m = monitor.rcMonitor;
  seen.want = DialogOrigin({m.left, m.top, m.right, m.bottom},
                           {seen.place.right - seen.place.left, seen.place.bottom - seen.place.top});
  if (!name) {
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    HWND field = GetDlgItem(dialog, 0x47C);  // the file-name combo box
    if (!field) field = GetDlgItem(dialog, 0x480);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  }
  for (int i = 0; i < 500 && IsWindow(dialog); ++i) Sleep(20);
}

TEST(OpenDialog, ConfirmedNameNeedNotExistAndTheCurrentFolderStaysThere) {
  ScopedTempDir t;
  ASSERT_TRUE(CreateDirectoryA((t / "sub").c_str(), nullptr));
  char before[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  OpenDialog od(form, "Config files (*.lumarix)|*.lumarix|All files (*.*)|*.*");
  struct Case { std::string typed; } cases[] = {
      {t / "sub\\new.txt"},               // a missing file in an existing folder
      {t / "missing\\deeper\\new.txt"},   // a missing folder as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    od.FileName = t / "sub\\*.*";
    od.FilterIndex = 2;
    Seen seen;
    bool confirmed;
    {
      Helper helper([&] { Answer(seen, c.typed.c_str()); });
      confirmed = od.Execute();
    }
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.owner, form.Handle());
    EXPECT_EQ(seen.place.left, seen.want.x);
    EXPECT_EQ(seen.place.top, seen.want.y);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(od.FileName, c.typed);
  }
  char after[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, after);
  SetCurrentDirectoryA(before);
  EXPECT_STRNE(after, before) << "the dialog's folder is not undone";
}

// A chosen path longer than the buffer fails the dialog like a cancel on Windows; Wine 8's dialog
// overruns its own stack on a typed name of 300 characters, so that case is not run here.
TEST(OpenDialog, CancelledChangesNothing) {
  ScopedTempDir t;
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  OpenDialog od(form, "All files (*.*)|*.*");
  od.FileName = t / "a.lumarix";
  Seen seen;
  bool confirmed;
  {
    Helper helper([&] { Answer(seen, nullptr); });
    confirmed = od.Execute();
  }
  EXPECT_TRUE(seen.found);
  EXPECT_EQ(seen.owner, form.Handle());
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(od.FileName, t / "a.lumarix");
}

}  // namespace
}  // namespace ui
