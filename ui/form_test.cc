/*
 * Checks a real form and its controls, mostly by asking the system for the rectangles, styles,
 * fonts and focus that result. Each test builds its own SampleForm, so no window state carries
 * over from one test to the next. Messages are handed straight to the window or to the dialog
 * routine, so a DPI change needs no second monitor and Tab no key press. The sizes expected of a
 * new form are the 96 DPI ones, so the tests count on a primary display at that DPI.
 */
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
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; a mere non-zero test would pass with a
  // border alone.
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
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the whole cell.
    EXPECT_EQ(f.lfHeight, c.height);
    EXPECT_EQ(f.lfWeight, c.weight);
  }
}

// The rectangle is mapped as two points, from the screen (null) to the parent's client area.
RECT RectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Gives 0, which matches no expected height, if the control has no font set.
LONG FontHeight(HWND control) {
  LOGFONTW f{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof f, &f);
  return f.lfHeight;
}

// WM_DPICHANGED is what the system sends when the window has moved onto a monitor of another DPI.
TEST(Form, LaysItselfOutAgainAtTheDpiOfTheMonitorItMovesTo) {
  // Design lengths times DPI / 96, halves rounded away from zero: at 144, the height 121 gives
  // 181.5, so 182, and the font 13 gives 19.5, so -20.
  struct Case {
    int dpi;
    Size client;
    RECT edit, button, panel;  // left, top, right, bottom in the client area
    LONG font, button_font;
    int picture;
  } cases[] = {
      {144, {951, 182}, {0, 24, 806, 60}, {816, 18, 950, 68}, {0, 150, 951, 182}, -20, -23, 36},
      {192, {1268, 242}, {0, 32, 1074, 80}, {1088, 24, 1266, 90}, {0, 200, 1268, 242}, -26, -30, 48},
      {120, {793, 151}, {0, 20, 671, 50}, {680, 15, 791, 56}, {0, 125, 793, 151}, -16, -19, 30},
      {96, {634, 121}, {0, 16, 537, 40}, {544, 12, 633, 45}, {0, 100, 634, 121}, -13, -15, 24},
  };
  // One form goes through all the cases, so scaling from the last layout instead of the design
  // would show: 182 at 144 DPI would become 243 at 192, not 242.
  SampleForm form;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    // The system suggests where the window goes; its size comes from the design.
    RECT suggested{70, 60, 90, 80};
    // Sent, not posted: the new layout is complete when the call returns.
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form.Dpi(), c.dpi);
    RECT window, client;
    GetWindowRect(form.Handle(), &window);
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(window.left, 70);
    EXPECT_EQ(window.top, 60);
    EXPECT_EQ((Size{client.right, client.bottom}), c.client);
    auto expect_rect = [&](HWND control, const RECT& want) {
      const RECT got = RectIn(form.Handle(), control);
      EXPECT_TRUE(EqualRect(&got, &want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    };
    expect_rect(form.edit.Handle(), c.edit);
    expect_rect(form.button.Handle(), c.button);
    expect_rect(form.panel.Handle(), c.panel);
    for (HWND control : {form.label.Handle(), form.edit.Handle(), form.other.Handle(), form.panel.Handle()})
      EXPECT_EQ(FontHeight(control), c.font);
    EXPECT_EQ(FontHeight(form.button.Handle()), c.button_font);
    EXPECT_EQ(form.button.PictureSize(), (Size{c.picture, c.picture}));
    // The label still fits its text in the new font.
    HDC dc = GetDC(form.label.Handle());
    // A fresh device context holds the system's default font, so the form's must be selected
    // before measuring.
    HGDIOBJ old = SelectObject(dc, form.Font());
    SIZE text;
    GetTextExtentPoint32W(dc, L"Configuration file (.lumarix)", 29, &text);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(form.label.Handle(), dc);
    const RECT label = RectIn(form.Handle(), form.label.Handle());
    EXPECT_EQ(label.right - label.left, text.cx);
    EXPECT_EQ(label.bottom - label.top, metrics.tmHeight);
    EXPECT_EQ(label.left, 0);
  }
}

// Each setter reads the other edge back from the window and passes it on, so both edges are
// checked after the moves.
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
  // The form is not active yet, so this only records the control; activation then gives it the
  // focus.
  form.SetActiveControl(form.other);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  testing::Pump();
  ASSERT_EQ(GetFocus(), form.other.Handle());
  auto tab = [&](bool back) {
    if (back) {
      BYTE keys[256];
      GetKeyboardState(keys);
      // IsDialogMessage takes the direction from the thread's key state, not from the message; the
      // high bit means held down.
      keys[VK_SHIFT] = 0x80;
      SetKeyboardState(keys);
    }
    MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(form.Handle(), &msg));
    if (back) {
      BYTE keys[256];
      GetKeyboardState(keys);
      // Left down, Shift would turn every later Tab backward.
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
