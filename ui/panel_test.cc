#include "panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ui_test_support.h"

namespace ui {
namespace {

using testing::Capture;
using testing::SampleForm;

TEST(Panel, RepaintsAtOnceInsideALoweredBevel) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  HWND p = form.panel.Handle();
  EXPECT_EQ(Capture(p).At(300, 10), GetSysColor(COLOR_BTNFACE));

  // No message is handled between the change and the look at the screen.
  form.panel.SetText("c:\\web\\index.htm");
  form.panel.SetBackgroundColour(0x00FFFFFF);
  form.panel.Repaint();
  Capture shot(p);
  EXPECT_EQ(testing::WindowText(p), "c:\\web\\index.htm");
  EXPECT_EQ(shot.At(300, 10), RGB(255, 255, 255));
  EXPECT_EQ(shot.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shot.At(632, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shot.At(0, 19), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shot.At(633, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(0, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(633, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(300, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(1, 1), RGB(255, 255, 255));

  // The text: dark pixels at the left, vertically centred.
  int top = 21, bottom = -1, right = -1, left = 634;
  for (int y = 1; y < 20; ++y) {
    for (int x = 1; x < 633; ++x) {
      COLORREF c = shot.At(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(bottom, 0) << "no text drawn";
  EXPECT_LE(left, 3);
  EXPECT_LT(right, 200);
  EXPECT_LE(std::abs((top + bottom) - 20), 3) << "rows " << top << " to " << bottom;
}

// Update() paints only what waits to be painted; each change of text or colour must leave the whole panel
// waiting, and setting the colour it already has need not.
TEST(Panel, UpdatePaintsEachChangeOfTextOrColourAtOnce) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  HWND p = form.panel.Handle();
  auto dark_pixels = [&] {
    Capture shot(p);
    int dark = 0;
    for (int y = 1; y < 20; ++y)
      for (int x = 1; x < 633; ++x)
        if (shot.At(x, y) == GetSysColor(COLOR_WINDOWTEXT)) ++dark;
    return dark;
  };

  form.panel.SetBackgroundColour(0x00FFFFFF);
  form.panel.Update();
  EXPECT_EQ(Capture(p).At(300, 10), RGB(255, 255, 255)) << "a new colour alone";
  EXPECT_EQ(dark_pixels(), 0);

  form.panel.SetText("index.htm");
  form.panel.SetBackgroundColour(0x00FFFFFF);  // unchanged
  form.panel.Update();
  const int one = dark_pixels();
  EXPECT_GT(one, 0) << "a new text with the colour unchanged";

  form.panel.SetText("index.htm and more");
  form.panel.Update();
  EXPECT_GT(dark_pixels(), one) << "a longer text";

  form.panel.SetText("");
  form.panel.SetBackgroundColour(kButtonFaceColour);
  form.panel.Update();
  EXPECT_EQ(Capture(p).At(300, 10), GetSysColor(COLOR_BTNFACE)) << "cleared";
  EXPECT_EQ(dark_pixels(), 0);
}

// The panel keeps its text itself: the last one set is read back at once, before any paint, and a short
// buffer gets its start and a terminating zero, as from any window.
TEST(Panel, AnswersForTheLastTextSet) {
  SampleForm form;
  HWND p = form.panel.Handle();
  form.panel.SetText("first.htm");
  form.panel.SetText("c:\\web\\second.htm");
  EXPECT_EQ(form.panel.Text(), "c:\\web\\second.htm");
  EXPECT_EQ(GetWindowTextLengthA(p), 17);
  char small[5] = "....";
  EXPECT_EQ(GetWindowTextA(p, small, sizeof small), 4);
  EXPECT_STREQ(small, "c:\\w");
  char one[1] = {'x'};
  EXPECT_EQ(GetWindowTextA(p, one, sizeof one), 0);
  EXPECT_EQ(one[0], '\0');
  form.panel.SetText("");
  EXPECT_EQ(form.panel.Text(), "");
  EXPECT_EQ(GetWindowTextLengthA(p), 0);
}

TEST(Panel, ShowsAnAmpersandAsItIs) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  auto width_of = [&](const char* text) {
    form.panel.SetText(text);
    form.panel.Repaint();
    Capture shot(form.panel.Handle());
    int right = 0;
    for (int y = 1; y < 20; ++y)
      for (int x = 1; x < 633; ++x)
        if (shot.At(x, y) == GetSysColor(COLOR_WINDOWTEXT)) right = std::max(right, x);
    return right;
  };
  EXPECT_GT(width_of("a&b.htm"), width_of("ab.htm"));
}

}  // namespace
}  // namespace ui
