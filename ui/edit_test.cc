#include "edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "application.h"
#include "ui_test_support.h"

namespace ui {
namespace {

using testing::SampleForm;

TEST(Edit, ChangeEventOnEveryRealChangeOnly) {
  SampleForm form;
  HWND e = form.edit.Handle();
  std::vector<std::string> seen;
  form.edit.OnChange = [&] { seen.push_back(form.edit.Text()); };
  auto settext = [&](const char* text) { SendMessageA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); };
  auto paste = [&](const char* text) {
    SendMessageA(e, EM_SETSEL, 0, -1);
    SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  };
  struct Step { const char* what; std::function<void()> act; std::vector<std::string> seen; } steps[] = {
      {"set by the program", [&] { form.edit.SetText("abc"); }, {"abc"}},
      {"set again to the same", [&] { form.edit.SetText("abc"); }, {"abc"}},
      {"set by another window's WM_SETTEXT, same", [&] { settext("abc"); }, {"abc"}},
      {"case counts", [&] { settext("ABC"); }, {"abc", "ABC"}},
      {"pasted over itself", [&] { paste("ABC"); }, {"abc", "ABC"}},
      {"typed", [&] { SendMessageA(e, WM_CHAR, 'd', 0); }, {"abc", "ABC", "ABCd"}},
      {"deleted", [&] { SendMessageA(e, WM_CHAR, VK_BACK, 0); }, {"abc", "ABC", "ABCd", "ABC"}},
      // Text in the code page from another window's ANSI call comes out as UTF-8.
      {"a character above 127", [&] { settext("\xC9"); }, {"abc", "ABC", "ABCd", "ABC", "\xC3\x89"}},
      {"only the case of a character above 127", [&] { settext("\xE9"); },
       {"abc", "ABC", "ABCd", "ABC", "\xC3\x89", "\xC3\xA9"}},
      // Set by the program in UTF-8, with characters the code page lacks: kept whole (Łódź).
      {"outside the code page", [&] { form.edit.SetText("\xC5\x81\xC3\xB3" "d\xC5\xBA"); },
       {"abc", "ABC", "ABCd", "ABC", "\xC3\x89", "\xC3\xA9", "\xC5\x81\xC3\xB3" "d\xC5\xBA"}},
      {"only the case of one outside the code page", [&] { form.edit.SetText("\xC5\x82\xC3\xB3" "d\xC5\xBA"); },
       {"abc", "ABC", "ABCd", "ABC", "\xC3\x89", "\xC3\xA9", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
        "\xC5\x82\xC3\xB3" "d\xC5\xBA"}},
      {"emptied", [&] { form.edit.SetText(""); },
       {"abc", "ABC", "ABCd", "ABC", "\xC3\x89", "\xC3\xA9", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
        "\xC5\x82\xC3\xB3" "d\xC5\xBA", ""}},
      {"emptied again", [&] { paste(""); },
       {"abc", "ABC", "ABCd", "ABC", "\xC3\x89", "\xC3\xA9", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
        "\xC5\x82\xC3\xB3" "d\xC5\xBA", ""}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(seen, step.seen);
  }
}

TEST(Edit, TakesTextLongerThanTheSystemsDefaultLimit) {
  SampleForm form;
  std::string text(40000, 'x');
  form.edit.SetText(text);
  EXPECT_EQ(form.edit.Text(), text);
  SendMessageA(form.edit.Handle(), EM_SETSEL, 40000, 40000);
  SendMessageA(form.edit.Handle(), WM_CHAR, 'y', 0);  // typing goes on past it
  EXPECT_EQ(form.edit.Text().size(), 40001u);
}

DWORD Selection(HWND edit) { return static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0)); }

TEST(Edit, SelectsAllWhenEnteredOtherThanByAMouseClick) {
  SampleForm form;
  form.edit.SetText("c:\\site\\a.lumarix");
  form.other.SetText("c:\\out\\");
  form.SetActiveControl(form.other);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  testing::Pump();
  ASSERT_EQ(GetFocus(), form.other.Handle());
  EXPECT_EQ(Selection(form.other.Handle()), MAKELONG(0, 7)) << "focus given at the first showing";

  SetFocus(form.button.Handle());
  MSG tab{form.button.Handle(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  SendMessageA(form.other.Handle(), EM_SETSEL, 2, 2);
  ASSERT_TRUE(IsDialogMessageA(form.Handle(), &tab));
  ASSERT_EQ(GetFocus(), form.other.Handle());
  EXPECT_EQ(Selection(form.other.Handle()), MAKELONG(0, 7)) << "entered with Tab";

  SendMessageA(form.edit.Handle(), EM_SETSEL, 3, 3);
  SendMessageA(form.edit.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 5));
  SendMessageA(form.edit.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 5));
  ASSERT_EQ(GetFocus(), form.edit.Handle());
  DWORD clicked = Selection(form.edit.Handle());
  EXPECT_EQ(LOWORD(clicked), HIWORD(clicked)) << "entered with a click: the caret, no selection";
}

TEST(Edit, KeepsItsSelectionWhenItsFormIsActivatedAgain) {
  SampleForm form;
  form.edit.SetText("c:\\site\\a.lumarix");
  form.SetActiveControl(form.edit);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  testing::Pump();
  ASSERT_EQ(GetFocus(), form.edit.Handle());
  HWND e = form.edit.Handle();
  struct Case { const char* name; std::function<void()> away; } cases[] = {
      {"another program's window, played by another top-level window",
       [] {
         HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 700, 300, 100, 50, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
         SetForegroundWindow(other);
         testing::Pump();
         DestroyWindow(other);
       }},
      {"an error box", [] {
         App().SetTitle("Lumarix");
         testing::Helper helper([] { testing::TakeErrorBox(); });
         App().ShowError("Stream write error");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageA(e, EM_SETSEL, 3, 3);  // the user put the caret into the path
    c.away();
    SetForegroundWindow(form.Handle());
    testing::Pump();
    ASSERT_EQ(GetFocus(), e);
    EXPECT_EQ(Selection(e), MAKELONG(3, 3));
  }
}

int CountPixels(HWND window, COLORREF colour) { return testing::Capture(window).Count(colour); }

TEST(Edit, DrawsItsTextInItsColour) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  form.edit.SetText("WWWW");
  testing::Pump();
  UpdateWindow(form.edit.Handle());
  HWND e = form.edit.Handle();
  EXPECT_EQ(CountPixels(e, RGB(255, 0, 0)), 0);
  EXPECT_GT(CountPixels(e, GetSysColor(COLOR_WINDOWTEXT)), 20);
  form.edit.SetTextColour(0x0000FF);
  UpdateWindow(e);
  EXPECT_GT(CountPixels(e, RGB(255, 0, 0)), 20);
  form.edit.SetTextColour(kWindowTextColour);
  UpdateWindow(e);
  EXPECT_EQ(CountPixels(e, RGB(255, 0, 0)), 0);
}

/// Where the ink of one colour lies in a capture, and how much of it there is.
struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1, pixels = 0;
};

Ink InkOf(const testing::Capture& shot, COLORREF colour) {
  Ink ink{shot.width(), shot.height(), -1, -1, 0};
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.At(x, y) != colour) continue;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      ++ink.pixels;
    }
  }
  return ink;
}

/// The text is drawn where and as the system draws it: the same first column and the same rows, across the
/// whole box, with as much ink within 5 % (the system places each glyph at its own rounded advance, GDI at
/// the string's, so columns drift by a pixel here and there).
::testing::AssertionResult DrawnAlike(const testing::Capture& got, const testing::Capture& want) {
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const Ink g = InkOf(got, text), w = InkOf(want, text);
  if (g.left == w.left && g.top == w.top && g.bottom == w.bottom && std::abs(g.right - w.right) <= 8 &&
      std::abs(g.pixels - w.pixels) * 20 <= w.pixels)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ink " << g.left << "," << g.top << " to " << g.right << "," << g.bottom
                                       << " (" << g.pixels << " pixels), the system's " << w.left << "," << w.top
                                       << " to " << w.right << "," << w.bottom << " (" << w.pixels << ")";
}

// Wine 8's edit control draws nothing, while it lacks the focus, for a line of more than 255 script runs, and
// a path starts a run at each change between letters and separators: a path of a few hundred characters
// showed an empty box. Such a text the box draws itself, exactly as the system draws a text that fits.
TEST(Edit, ALongTextShowsItsStartWhileTheBoxLacksTheFocus) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  std::string path = "C:\\";
  while (path.size() < 10000) path += "site-2024.v1\\";
  path += "site.lumarix";
  const std::string start = path.substr(0, Edit::kSystemDrawnLength);  // wider than the box
  HWND e = form.edit.Handle();
  auto shot = [&](const std::string& text) {
    form.edit.SetText(text);
    SetFocus(form.other.Handle());
    testing::Pump();
    UpdateWindow(e);
    return testing::Capture(e);
  };
  const testing::Capture system_drawn = shot(start);
  ASSERT_GT(system_drawn.Count(GetSysColor(COLOR_WINDOWTEXT)), 200);
  ASSERT_GT(InkOf(system_drawn, GetSysColor(COLOR_WINDOWTEXT)).right, system_drawn.width() - 10);  // it fills the box
  for (size_t length : {start.size() + 1, size_t{1000}, path.size()}) {
    SCOPED_TRACE(length);
    EXPECT_TRUE(DrawnAlike(shot(path.substr(0, length)), system_drawn));
    EXPECT_EQ(form.edit.Text(), path.substr(0, length));
  }
  // Entered and left again; then in the colour of a missing file.
  SetFocus(e);
  testing::Pump();
  SetFocus(form.other.Handle());
  testing::Pump();
  UpdateWindow(e);
  EXPECT_TRUE(DrawnAlike(testing::Capture(e), system_drawn));
  form.edit.SetTextColour(0x0000FF);
  UpdateWindow(e);
  EXPECT_GT(CountPixels(e, RGB(255, 0, 0)), 200);
  EXPECT_EQ(CountPixels(e, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

}  // namespace
}  // namespace ui
