#include "bit_button.h"

#include <gtest/gtest.h>

#include <set>

#include "ui_test_support.h"

namespace ui {
namespace {

using testing::Capture;
using testing::SampleForm;

/// The picture's own pixels, read from the program's resources.
struct Picture {
  Picture() {
    bitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(testing::kPicture),
                                             IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Picture() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
};

TEST(BitButton, DrawsThePictureWithItsBottomLeftColourTransparent) {
  SampleForm form;
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  UpdateWindow(form.button.Handle());
  Picture picture;
  COLORREF transparent = picture.At(0, 23);
  ASSERT_EQ(transparent, RGB(255, 0, 255));
  Point at = form.button.Layout().picture;
  Capture shot(form.button.Handle());
  int transparent_pixels = 0, checked = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      COLORREF want = picture.At(x, y);
      COLORREF got = shot.At(at.x + x, at.y + y);
      if (want == transparent) {
        ++transparent_pixels;
        EXPECT_NE(got, transparent) << x << "," << y;
      } else {
        ++checked;
        EXPECT_EQ(got, want) << x << "," << y;
      }
    }
  }
  EXPECT_GT(transparent_pixels, 20);
  EXPECT_GT(checked, 300);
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
