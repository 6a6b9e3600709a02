#pragma once
// Helpers for tests of real windows: a form with one control of each kind, and a second thread that
// finds and works a modal window (error box, open dialog) while the test's thread waits in it.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bit_button.h"
#include "edit.h"
#include "form.h"
#include "label.h"
#include "panel.h"
#include "wide.h"

namespace ui::testing {

constexpr char kPicture[] = "START";  // in the test program's resources at each size, START_24 and on

/// A form laid out like the main window's top and bottom rows.
struct SampleForm : Form {
  SampleForm()
      : Form({"LumarixUiTest", {634, 121}}),
        label(*this, {{0, 0, 165, 16}, 100, "Configuration file (.lumarix)"}),
        edit(*this, {{0, 16, 537, 24}, 101}),
        button(*this, {{544, 12, 89, 33}, 102, "Start", kPicture, 24, "Starts"}),
        other(*this, {{0, 64, 441, 24}, 104}),
        panel(*this, {{0, 100, 634, 21}, 107}) {}
  Label label;
  Edit edit;
  BitButton button;
  Edit other;
  Panel panel;
};

/// The top-level window of a class and title, waiting for it up to 10 s; null if none came.
inline HWND WaitForWindow(const char* window_class, const char* title) {
  for (int i = 0; i < 500; ++i) {
    if (HWND found = FindWindowA(window_class, title)) {
      if (IsWindowVisible(found)) return found;
    }
    Sleep(20);
  }
  return nullptr;
}

/// A window's text read wide, in UTF-8.
inline std::string WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return WideToUtf8(text);
}

/// Runs work on a second thread for its lifetime, joining it at the end.
class Helper {
 public:
  explicit Helper(std::function<void()> work) : thread_(std::move(work)) {}
  ~Helper() { thread_.join(); }

 private:
  std::thread thread_;
};

/// Finds the error box, keeps its text and dismisses it; nothing when no box came.
inline std::optional<std::string> TakeErrorBox() {
  HWND box = WaitForWindow("#32770", "Lumarix");
  if (!box) return std::nullopt;
  std::string text = WindowText(GetDlgItem(box, 0xFFFF));
  PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  // Waits for the box to go, so that the next one is not mistaken for it.
  for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(20);
  return text;
}

/// Posts the command that a click on the control sends to its form.
inline void PostClick(HWND control) {
  PostMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
               reinterpret_cast<LPARAM>(control));
}

/// Handles the messages that are waiting, without blocking.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

/// A window's client area as the window has painted it, copied at construction. (Read from the window, not
/// from the screen: Wine hands a busy program's painting on to the display only now and then.)
class Capture {
 public:
  explicit Capture(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    width_ = r.right;
    height_ = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const RGBQUAD*>(bits);
    for (int i = 0; i < width_ * height_; ++i) pixels_.push_back(RGB(p[i].rgbRed, p[i].rgbGreen, p[i].rgbBlue));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
  }
  COLORREF At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  int Count(COLORREF colour) const {
    int n = 0;
    for (COLORREF c : pixels_) n += c == colour;
    return n;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

}  // namespace ui::testing
