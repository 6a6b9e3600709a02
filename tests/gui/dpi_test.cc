// The window at the display scalings laptops run at. Wine runs a program at the DPI that the prefix's
// LogPixels says when the program starts, and never stretches a program's pixels: the window is as large as
// it makes itself. At 144 and 192 DPI every control sits at 1.5 and 2 times its place at 96 DPI, 1.5 and 2
// times its size, within two pixels, its text in a font 1.5 and 2 times as high; and the error box for a
// long name stays on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "lumarix_app.h"
#include "sample_site.h"

namespace {

/// Programs started while this lives run at `dpi`; the setting before is put back at the end.
class ScopedDpi {
 public:
  explicit ScopedDpi(int dpi) : before_(desktop_.Get("LogPixels")) { desktop_.PutNumber("LogPixels", dpi); }
  ~ScopedDpi() {
    if (before_)
      desktop_.Put("LogPixels", before_->type, before_->bytes);
    else
      desktop_.Delete("LogPixels");
  }
  ScopedDpi(const ScopedDpi&) = delete;
  ScopedDpi& operator=(const ScopedDpi&) = delete;

 private:
  RegistryKey desktop_{"Control Panel\\Desktop"};
  std::optional<StoredValue> before_;
};

struct Control {
  int id;
  const char* name;
  bool fitted_to_text;  // a label: as wide as its text in the font as drawn
};
constexpr Control kControls[] = {
    {kLcfg, "Lcfg", true},    {kEcfg, "Ecfg", false},  {kBBcfg, "BBcfg", false}, {kLfld, "Lfld", true},
    {kEfld, "Efld", false},   {kBBfld, "BBfld", false}, {kBBgo, "BBgo", false},  {kPstatus, "Pstatus", false},
    {kLsrc, "Lsrc", false},   {kLdst, "Ldst", false},   {kBBcheck, "BBcheck", false}, {kBBpreview, "BBpreview", false},
};

/// The window as one start at one DPI shows it.
struct Layout {
  SIZE client{};
  std::map<int, RECT> controls;  // in the client area
  int text_rows = 0;             // the rows of Lcfg's text ink on the screen: the font's height as drawn
  RECT error_box{};              // the error box for a name of 100,000 characters, on the screen
};

/// The rows of a label on the screen that hold dark pixels, from the first to the last.
int TextRows(HWND label) {
  RECT r = ClientRectOnScreen(label);
  HDC screen = GetDC(nullptr);
  int first = -1, last = -1;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF p = GetPixel(screen, x, y);
      if (GetRValue(p) + GetGValue(p) + GetBValue(p) > 3 * 96) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return first < 0 ? 0 : last - first + 1;
}

testing::AssertionResult MeasureAt(int dpi, Layout& layout) {
  ScopedDpi at(dpi);
  LumarixApp app;
  SampleSite site(app.dir());
  const std::string script = app.dir() / "long.lumarix";
  WriteLines(script, {"[Setup]", "Destination=" + app.dir() / "out", "[TextBegin] " + std::string(100000, 'x'),
                      "a line", "[TextEnd]"});
  app.settings().PutNumber("WinLeft", 0);
  app.settings().PutNumber("WinTop", 0);
  if (auto launched = app.Launch(Quoted(script)); !launched) return launched;
  RECT client;
  GetClientRect(app.window(), &client);
  layout.client = {client.right, client.bottom};
  for (const Control& c : kControls) {
    RECT r;
    GetWindowRect(app.control(c.id), &r);
    MapWindowPoints(nullptr, app.window(), reinterpret_cast<POINT*>(&r), 2);
    layout.controls[c.id] = r;
  }
  // Painted once the window has handled what came before, and then the same on two looks in a row.
  app.Sync();
  int before = -1;
  WaitUntil(
      [&] {
        const int rows = TextRows(app.control(kLcfg));
        const bool steady = rows > 0 && rows == before;
        before = rows;
        return steady;
      },
      5000);
  layout.text_rows = before;
  app.Click(kBBgo);
  std::string shown;
  if (auto taken = app.TakeErrorBox(shown, 30000, &layout.error_box); !taken) return taken;
  app.Close();
  return app.Exits(0);
}

std::string Describe(const RECT& r) {
  std::ostringstream out;
  out << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
  return out.str();
}

TEST(Dpi, TheWindowScalesItsLayoutAndFontsWithTheDisplay) {
  const int dpis[] = {96, 144, 192};
  std::map<int, Layout> at;
  for (int dpi : dpis) {
    SCOPED_TRACE(dpi);
    ASSERT_TRUE(MeasureAt(dpi, at[dpi]));
  }
  // The figures, for the record.
  std::cout << std::left << std::setw(9) << "control";
  for (int dpi : dpis) std::cout << std::setw(22) << (std::to_string(dpi) + " DPI");
  std::cout << "\n" << std::setw(9) << "client";
  for (int dpi : dpis) std::cout << std::setw(22) << (std::to_string(at[dpi].client.cx) + "x" + std::to_string(at[dpi].client.cy));
  for (const Control& c : kControls) {
    std::cout << "\n" << std::setw(9) << c.name;
    for (int dpi : dpis) std::cout << std::setw(22) << Describe(at[dpi].controls[c.id]);
  }
  std::cout << "\n" << std::setw(9) << "text ink";
  for (int dpi : dpis) std::cout << std::setw(22) << (std::to_string(at[dpi].text_rows) + " rows");
  std::cout << "\n" << std::setw(9) << "error box";
  for (int dpi : dpis) std::cout << std::setw(22) << Describe(at[dpi].error_box);
  std::cout << std::endl;

  const Layout& base = at[96];
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (int dpi : dpis) {
    SCOPED_TRACE(dpi);
    const Layout& layout = at[dpi];
    const double scale = dpi / 96.0;
    auto expect_scaled = [&](const char* what, long got, long design, double tolerance = 2.0) {
      EXPECT_LE(std::abs(got - design * scale), tolerance) << what << ": " << got << " at " << dpi << " DPI, "
                                                          << design << " at 96 DPI";
    };
    expect_scaled("client width", layout.client.cx, base.client.cx);
    expect_scaled("client height", layout.client.cy, base.client.cy);
    for (const Control& c : kControls) {
      SCOPED_TRACE(c.name);
      const RECT& got = layout.controls.at(c.id);
      const RECT& design = base.controls.at(c.id);
      expect_scaled("left", got.left, design.left);
      expect_scaled("top", got.top, design.top);
      expect_scaled("height", got.bottom - got.top, design.bottom - design.top);
      // A label is as wide as its text, which a font of another size draws a few per cent wider or narrower.
      expect_scaled("width", got.right - got.left, design.right - design.left,
           c.fitted_to_text ? 0.04 * scale * (design.right - design.left) : 2.0);
    }
    expect_scaled("text rows", layout.text_rows, base.text_rows, 1.0 + 0.5 * scale);
    const RECT& box = layout.error_box;
    EXPECT_TRUE(box.left >= screen.left && box.top >= screen.top && box.right <= screen.right &&
                box.bottom <= screen.bottom)
        << "error box " << Describe(box);
  }
}

}  // namespace
