/*
 * Tests the panel as a real window: a form is built, the panel changed through its setters, and
 * the result read back as pixels through Capture or as text through window messages. Tests that
 * look at pixels first show the form and pump its messages, so that the first paint is over before
 * the change under test. After that they paint through Repaint() or Update() and do not pump
 * again. The coordinates rest on SampleForm's panel of 634 x 21 pixels, whose bevel takes columns
 * 0 and 633 and rows 0 and 20.
 */
#include "panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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
  // Sends WM_PAINT straight to the window procedure, so the capture below needs no message loop.
  form.panel.Repaint();
  Capture shot(p);
  EXPECT_EQ(testing::WindowText(p), "c:\\web\\index.htm");
  EXPECT_EQ(shot.At(300, 10), RGB(255, 255, 255));
  EXPECT_EQ(shot.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  // The shadow runs along the top and left, the highlight along the bottom and right. The top
  // right and bottom left corners belong to the highlight, so the shadow ends one pixel before
  // them, at column 632 and row 19.
  EXPECT_EQ(shot.At(632, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shot.At(0, 19), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(shot.At(633, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(0, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(633, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(300, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.At(1, 1), RGB(255, 255, 255));

  // The text: dark pixels at the left, vertically centred.
  int top = 21, bottom = -1, right = -1, left = 634;
  // The bounds start outside the searched area, so the first dark pixel replaces them all; with no
  // dark pixel bottom stays -1, which the assertion below catches.
  for (int y = 1; y < 20; ++y) {
    for (int x = 1; x < 633; ++x) {
      COLORREF c = shot.At(x, y);
      // A sum under 200 rather than an exact colour, so that smoothed edges of letters count when
      // they are dark enough.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(bottom, 0) << "no text drawn";
  EXPECT_LE(left, 3);
  EXPECT_LT(right, 200);
  // top + bottom is twice the middle row. The middle of rows 0 to 20 is 10, hence 20, and a
  // difference of 3 allows one and a half rows.
  EXPECT_LE(std::abs((top + bottom) - 20), 3) << "rows " << top << " to " << bottom;
}

// Update() paints only what waits to be painted; each change of text or colour must leave the whole panel
// waiting, and setting the colour it already has need not.
TEST(Panel, UpdatePaintsEachChangeOfTextOrColourAtOnce) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  HWND p = form.panel.Handle();
  // Takes a fresh capture at each call and counts exact matches of the text colour, leaving the
  // bevel out.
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
  // Returns early in the setter; the paint that SetText() left waiting must still be there for
  // Update().
  form.panel.SetBackgroundColour(0x00FFFFFF);  // unchanged
  form.panel.Update();
  const int one = dark_pixels();
  EXPECT_GT(one, 0) << "a new text with the colour unchanged";

  form.panel.SetText("index.htm and more");
  form.panel.Update();
  EXPECT_GT(dark_pixels(), one) << "a longer text";

  form.panel.SetText("");
  // This second change finds a paint already waiting and asks for no other, so the single Update()
  // has to show both.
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
  // Arrives while the first text's paint is still waiting: the skipped invalidation must not skip
  // storing the text.
  form.panel.SetText("c:\\web\\second.htm");
  EXPECT_EQ(form.panel.Text(), "c:\\web\\second.htm");
  EXPECT_EQ(GetWindowTextLengthA(p), 17);
  // Room for four characters and the zero, out of the 17 in the text.
  char small[5] = "....";
  EXPECT_EQ(GetWindowTextA(p, small, sizeof small), 4);
  EXPECT_STREQ(small, "c:\\w");
  // Room for the zero alone, so the answer is no characters and the x is overwritten.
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
  // Gives the rightmost column holding the text colour, or 0 when nothing is drawn.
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
  // Taken as a prefix, the & would vanish into an underline below the b and both names would end
  // at the same column.
  EXPECT_GT(width_of("a&b.htm"), width_of("ab.htm"));
}

// The text as the wide drawing call draws it in the panel's font on white, inside the bevel: what the panel
// must show for a name, whatever the code page lacks.
std::vector<COLORREF> DrawnWide(HWND panel, const std::wstring& text) {
  RECT r;
  GetClientRect(panel, &r);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = r.right;
  // A negative height puts the top row first, so pixel (x, y) is at y * width + x, as in Capture.
  info.bmiHeader.biHeight = -r.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  WindowDc screen(panel);
  MemoryDc memory(screen.get());
  BitmapHandle bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  std::vector<COLORREF> pixels;
  {
    Selection into(memory.get(), bitmap.get());
    Selection font(memory.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(panel, WM_GETFONT, 0, 0)));
    BrushHandle white(CreateSolidBrush(RGB(255, 255, 255)));
    FillRect(memory.get(), &r, white.get());
    // Stands for the one pixel that the bevel takes on each side in Paint(); no bevel is drawn
    // here.
    InflateRect(&r, -1, -1);
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), GetSysColor(COLOR_WINDOWTEXT));
    // The flags must stay the same as for the text in Paint(), or the pixels differ for reasons
    // other than the characters.
    DrawTextW(memory.get(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    // GDI may hold drawing calls back in a batch; the bits can be read once they are flushed.
    GdiFlush();
  }
  const auto* p = static_cast<const RGBQUAD*>(bits);
  for (int i = 0; i < info.bmiHeader.biWidth * -info.bmiHeader.biHeight; ++i)
    pixels.push_back(RGB(p[i].rgbRed, p[i].rgbGreen, p[i].rgbBlue));
  return pixels;
}

TEST(Panel, DrawsEveryCharacterAsWritten) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  HWND p = form.panel.Handle();
  // The literal is split before the d, which would otherwise be read as a further hex digit of
  // \xB3.
  const std::string name = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\\caf\xC3\xA9.htm";
  form.panel.SetText(name);  // Łódź Москва\café.htm
  form.panel.SetBackgroundColour(0x00FFFFFF);
  form.panel.Repaint();
  EXPECT_EQ(testing::WindowText(p), name);
  Capture shot(p);
  // The second picture has a ? for each letter that a Western code page lacks, while ó and é stay.
  const std::vector<COLORREF> want = DrawnWide(p, Utf8ToWide(name)),
                              as_code_page = DrawnWide(p, L"?\x00F3d? ??????\\caf\x00E9.htm");
  int differ = 0, differ_from_code_page = 0;
  for (int y = 1; y < shot.height() - 1; ++y) {
    for (int x = 1; x < shot.width() - 2; ++x) {
      const size_t at = static_cast<size_t>(y) * shot.width() + x;
      differ += shot.At(x, y) != want[at];
      differ_from_code_page += want[at] != as_code_page[at];
    }
  }
  EXPECT_EQ(differ, 0);
  // Guards the check above: if the font drew both strings alike, a match would prove nothing about
  // the letters.
  EXPECT_GT(differ_from_code_page, 0) << "the font shows these letters as it shows ?";
}

}  // namespace
}  // namespace ui
