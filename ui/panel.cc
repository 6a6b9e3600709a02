#include "panel.h"

#include <algorithm>

#include "../lib/error.h"
#include "form.h"
#include "gdi.h"

namespace ui {
namespace {

constexpr char kPanelClass[] = "LumarixPanel";

}  // namespace

Panel::Panel(Form& parent, const PanelArgs& args) {
  RegisterWindowClass({kPanelClass, &Panel::WindowProc});
  CreateChild(parent, kPanelClass, 0, 0, args.bounds, args.id);
  SetFont(parent.Font());
}

void Panel::SetBackgroundColour(Colour colour) {
  if (colour == colour_) return;
  colour_ = colour;
  InvalidateRect(Handle(), nullptr, FALSE);
}

void Panel::Paint(HDC dc) const {
  RECT r;
  GetClientRect(Handle(), &r);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  BrushHandle background(CreateSolidBrush(ToColorRef(colour_)));
  FillRect(dc, &r, background.get());
  // Drawn from the window's own UTF-16 text, so that a name shows as written, whatever the code page.
  const int length = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size())), 0)));
  Selection font(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // A file name may hold "&": it is shown as it is, not as an underline.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
}

LRESULT CALLBACK Panel::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* panel = static_cast<Panel*>(Control::FromHandle(window));
  if (!panel) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      panel->Paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(window, message, wparam, lparam);
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    case WM_SETFONT:
      panel->font_ = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam)) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(panel->font_);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace ui
