#include "form.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace ui {
namespace {

using testing::SampleForm;

TEST(Form, IsCreatedHiddenWithTheDesignedClientAreaAndFrame) {
  SampleForm form;
  HWND w = form.Handle();
  EXPECT_FALSE(IsWindowVisible(w));
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 634);
  EXPECT_EQ(client.bottom, 121);
  LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_EQ(GetClassLongPtrA(w, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
  char name[64];
  GetClassNameA(w, name, sizeof name);
  EXPECT_STREQ(name, "LumarixUiTest");
}

TEST(Form, FontsAreTahoma13AndButtonsArialBold15) {
  SampleForm form;
  struct Case { HWND control; const char* face; LONG height; LONG weight; } cases[] = {
      {form.label.Handle(), "Tahoma", -13, FW_NORMAL},
      {form.edit.Handle(), "Tahoma", -13, FW_NORMAL},
      {form.panel.Handle(), "Tahoma", -13, FW_NORMAL},
      {form.button.Handle(), "Arial", -15, FW_BOLD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    auto font = reinterpret_cast<HFONT>(SendMessageA(c.control, WM_GETFONT, 0, 0));
    LOGFONTA f{};
    ASSERT_TRUE(GetObjectA(font, sizeof f, &f));
    EXPECT_STREQ(f.lfFaceName, c.face);
    EXPECT_EQ(f.lfHeight, c.height);
    EXPECT_EQ(f.lfWeight, c.weight);
  }
}

TEST(Form, MovesByEachEdgeAndKeepsTheOther) {
  SampleForm form;
  form.SetTop(-40);
  form.SetLeft(-1500);  // a monitor left of the primary one
  EXPECT_EQ(form.Top(), -40);
  EXPECT_EQ(form.Left(), -1500);
  form.SetTop(70);
  EXPECT_EQ(form.Left(), -1500);
  EXPECT_EQ(form.Top(), 70);
}

TEST(Form, TabMovesThroughTheTabOrder) {
  SampleForm form;
  form.SetTabOrder({&form.other, &form.button, &form.edit});
  form.SetActiveControl(form.other);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  testing::Pump();
  ASSERT_EQ(GetFocus(), form.other.Handle());
  auto tab = [&](bool back) {
    if (back) {
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_SHIFT] = 0x80;
      SetKeyboardState(keys);
    }
    MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(form.Handle(), &msg));
    if (back) {
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_SHIFT] = 0;
      SetKeyboardState(keys);
    }
    return GetFocus();
  };
  EXPECT_EQ(tab(false), form.button.Handle());
  EXPECT_EQ(tab(false), form.edit.Handle());
  EXPECT_EQ(tab(false), form.other.Handle());  // round again; labels and the panel are passed over
  EXPECT_EQ(tab(true), form.edit.Handle());
}

}  // namespace
}  // namespace ui
