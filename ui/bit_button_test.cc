/*
 * Drives real buttons on a sample form and judges them by their captured pixels or by how often
 * OnClick runs. The drawing tests set the DPI or the enabled state first, then show the form, pump
 * its messages and force the paint with UpdateWindow before capturing. Pixels are read from the
 * place that Layout() gives and compared with the resource bitmap, the edges of the picture's box
 * or the system colours.
 */
#include "bit_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ui_test_support.h"

namespace ui {
namespace {

using testing::Capture;
using testing::SampleForm;

/// The picture's own pixels as drawn at `size` pixels, read from the program's resources.
struct Picture {
  // The size picks the resource: 36 loads the base name followed by _36. Loading it as a DIB
  // section keeps the bitmap's own colours instead of mapping them to the display, so GetPixel
  // gives exact values to compare with.
  explicit Picture(int size = 24) {
    const std::string name = std::string(testing::kPicture) + "_" + std::to_string(size);
    bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Picture() {
    // GDI does not delete a bitmap that is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
};

/// Tells the form that it has moved onto a monitor of `dpi`, as the system does, suggesting its own place.
void MoveToDpi(Form& form, int dpi) {
  RECT suggested;
  GetWindowRect(form.Handle(), &suggested);
  // Sent, not posted, so the form has handled the new DPI when this returns.
  SendMessageA(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST(BitButton, DrawsThePictureDrawnForItsSizeWithItsBottomLeftColourTransparent) {
  for (int dpi : {96, 144, 192}) {
    const int size = 24 * dpi / 96;
    SCOPED_TRACE(size);
    SampleForm form;
    MoveToDpi(form, dpi);
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    testing::Pump();
    UpdateWindow(form.button.Handle());
    ASSERT_EQ(form.button.PictureSize(), (Size{size, size}));
    Picture picture(size);
    COLORREF transparent = picture.At(0, size - 1);
    ASSERT_EQ(transparent, RGB(255, 0, 255));
    Point at = form.button.Layout().picture;
    Capture shot(form.button.Handle());
    int transparent_pixels = 0, checked = 0, wrong = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        COLORREF want = picture.At(x, y);
        COLORREF got = shot.At(at.x + x, at.y + y);
        // A transparent pixel is wrong only if the key colour itself shows; any other must match
        // the bitmap exactly.
        if (want == transparent) {
          ++transparent_pixels;
          wrong += got == transparent;
        } else {
          ++checked;
          wrong += got != want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    // The floors grow with the area, 576 being 24 * 24: at 36 pixels they are 45 and 675. They
    // keep the test from passing with hardly a pixel of either kind compared.
    EXPECT_GT(transparent_pixels, 20 * size * size / 576);
    EXPECT_GT(checked, 300 * size * size / 576);
    EXPECT_EQ(shot.Count(RGB(255, 0, 255)), 0);
  }
}

TEST(BitButton, BetweenTheDrawnSizesThePictureIsDrawnAgainAtItsSize) {
  // 110 DPI: 27.5 pixels, so 28, drawn from the 30-pixel picture.
  SampleForm form;
  MoveToDpi(form, 110);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  UpdateWindow(form.button.Handle());
  ASSERT_EQ(form.button.PictureSize(), (Size{28, 28}));
  Point at = form.button.Layout().picture;
  Capture shot(form.button.Handle());
  // The blue disc fills the picture's box: it reaches each of the box's four sides, and no further. (Blue
  // tells it from the button's grey face.)
  int left = 28, right = -1, top = 28, bottom = -1;
  // One pixel is scanned beyond each side, so a picture reaching too far yields -1 or 28 and fails
  // the range checks below.
  for (int y = -1; y <= 28; ++y) {
    for (int x = -1; x <= 28; ++x) {
      const COLORREF got = shot.At(at.x + x, at.y + y);
      if (GetBValue(got) < GetRValue(got) + 40) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  EXPECT_LE(left, 2);
  EXPECT_GE(right, 25);
  EXPECT_LE(top, 2);
  EXPECT_GE(bottom, 25);
  EXPECT_GE(left, 0);
  EXPECT_LE(right, 27);
  EXPECT_GE(top, 0);
  EXPECT_LE(bottom, 27);
  EXPECT_EQ(shot.Count(RGB(255, 0, 255)), 0);
}

TEST(BitButton, DisabledShowsTheShapeEmbossedInHighlightAndShadow) {
  SampleForm form;
  form.button.SetEnabled(false);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  UpdateWindow(form.button.Handle());
  Point at = form.button.Layout().picture;
  Capture shot(form.button.Handle());
  std::set<COLORREF> allowed = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT),
                                GetSysColor(COLOR_BTNSHADOW)};
  int shadow = 0, highlight = 0;
  // Index 24 lies one past a 24-pixel picture, so the row and column beyond it must hold only
  // these colours too.
  for (int y = 0; y <= 24; ++y) {
    for (int x = 0; x <= 24; ++x) {
      COLORREF got = shot.At(at.x + x, at.y + y);
      EXPECT_TRUE(allowed.count(got)) << x << "," << y << " has " << std::hex << got;
      shadow += got == GetSysColor(COLOR_BTNSHADOW);
      highlight += got == GetSysColor(COLOR_BTNHIGHLIGHT);
    }
  }
  EXPECT_GT(shadow, 100);  // the dark blue ring and its shading
  EXPECT_GT(highlight, 10);
}

TEST(BitButton, ClickedByMouseSpaceAndEnter) {
  SampleForm form;
  int clicks = 0;
  form.button.OnClick = [&] { ++clicks; };
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(form.Handle());
  testing::Pump();
  HWND b = form.button.Handle();
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  SetFocus(b);
  auto key = [&](WPARAM vk) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
      // Key-up carries a repeat count of 1 with the previous-state and transition bits set. Dialog
      // handling gets each message first, and only what it leaves is dispatched.
      MSG msg{b, message, vk, message == WM_KEYUP ? 0xC0000001 : 1, 0, {0, 0}};
      if (!IsDialogMessageA(form.Handle(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    testing::Pump();
  };
  key(VK_SPACE);
  EXPECT_EQ(clicks, 2);
  key(VK_RETURN);
  EXPECT_EQ(clicks, 3);
  form.button.SetEnabled(false);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 3);
}

}  // namespace
}  // namespace ui
