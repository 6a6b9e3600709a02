/*
 * Keeps a status line's text, detail, colour, font and progress in members and draws them from
 * there. The setters and WM_SETTEXT change a member and call Invalidate(), which lets one waiting
 * paint stand for several changes. WM_PAINT clears that mark and has Paint() draw the whole client
 * area. SetProgress() and Paint() both measure the bar with FilledWidth(), so a step too small to
 * show costs no paint.
 */
#include "panel.h"

#include <algorithm>

#include "../lib/error.h"
#include "../lib/wide.h"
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
  Invalidate();
}

int Panel::BarHeight() const { return std::max(2, Parent().Scale(3)); }

// Rounds to the nearest pixel and holds the result within 0 to width: 0.3334 of 632 is 210.7,
// which gives 211, and 1.5 gives 632.
int Panel::FilledWidth(double fraction, int width) const {
  if (fraction <= 0) return 0;
  return static_cast<int>(std::min(1.0, fraction) * width + 0.5);
}

void Panel::SetProgress(double fraction, const std::string& detail) {
  const std::wstring wide = Utf8ToWide(detail);
  RECT r;
  GetClientRect(Handle(), &r);
  // The sign is compared too, because -1 and 0 both fill no pixels but 0 shows the empty track.
  // The width less 2 is what the bevel leaves in Paint(). At 632 pixels a step from 0.5 to 0.5005
  // stays at 316 and is not painted; 0.501 gives 317 and is.
  const bool bar_changed = (fraction < 0) != (fraction_ < 0) ||
                           FilledWidth(fraction, r.right - 2) != FilledWidth(fraction_, r.right - 2);
  // Stored after the comparison, which needs the old value, and before the return, so that
  // Fraction() is current even when nothing is painted.
  fraction_ = fraction;
  if (!bar_changed && wide == detail_) return;
  detail_ = wide;
  Invalidate();
}

std::string Panel::Detail() const { return WideToUtf8(detail_); }

void Panel::Invalidate() {
  if (paint_waiting_) return;
  paint_waiting_ = true;
  InvalidateRect(Handle(), nullptr, FALSE);
}

void Panel::Paint(HDC dc) const {
  RECT r;
  GetClientRect(Handle(), &r);
  // BF_ADJUST shrinks r by the bevel's one pixel on each side, so the fill, the texts and the bar
  // below stay inside it.
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  BrushHandle background(CreateSolidBrush(ToColorRef(colour_)));
  FillRect(dc, &r, background.get());
  // Drawn from the panel's own UTF-16 text, so that a name shows as written, whatever the code page.
  const std::wstring& text = text_;
  Selection font(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT text_area = r;
  if (!detail_.empty()) {
    // The detail at the right end, clear of the edge; the text left of it.
    RECT detail = r;
    detail.right -= Parent().Scale(8);
    // DT_CALCRECT draws nothing and overwrites its rectangle, so it gets a copy; the real drawing
    // still needs the full one to align right.
    RECT measured = detail;
    DrawTextW(dc, detail_.c_str(), static_cast<int>(detail_.size()), &measured,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DrawTextW(dc, detail_.c_str(), static_cast<int>(detail_.size()), &detail,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // With r from 1 to 633, a scaled gap of 8 and a detail 40 wide, the text ends at 625 - 40 - 8
    // = 577. In a narrow panel the limit keeps the rectangle from turning inside out.
    text_area.right = std::max(text_area.left, detail.right - (measured.right - measured.left) - Parent().Scale(8));
  }
  // A file name may hold "&": it is shown as it is, not as an underline.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
  if (fraction_ >= 0) {
    RECT track = r;
    track.top = track.bottom - BarHeight();
    BrushHandle light(CreateSolidBrush(RGB(214, 214, 214)));
    FillRect(dc, &track, light.get());
    track.right = track.left + FilledWidth(fraction_, r.right - r.left);
    // The system owns this brush, so unlike the others it is not put in a BrushHandle.
    FillRect(dc, &track, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
}

LRESULT CALLBACK Panel::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* panel = static_cast<Panel*>(Control::FromHandle(window));
  if (!panel) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_PAINT: {
      // Must be cleared with each paint: while it is set, Invalidate() returns early and later
      // changes would not reach the screen.
      panel->paint_waiting_ = false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      panel->Paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SETTEXT: {
      const wchar_t* text = reinterpret_cast<const wchar_t*>(lparam);
      panel->text_.assign(text ? text : L"");
      panel->Invalidate();
      return TRUE;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(panel->text_.size());
    case WM_GETTEXT: {
      // As the system copies a window's text: at most wparam - 1 characters and a terminating zero.
      auto* buffer = reinterpret_cast<wchar_t*>(lparam);
      if (!buffer || wparam == 0) return 0;
      // wparam counts the terminating zero. The zero case has returned above, as the subtraction
      // would otherwise wrap round to a huge count.
      const size_t copied = std::min(panel->text_.size(), static_cast<size_t>(wparam) - 1);
      panel->text_.copy(buffer, copied);
      buffer[copied] = L'\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_SETFONT:
      panel->font_ = reinterpret_cast<HFONT>(wparam);
      // Bypasses paint_waiting_, so a change that follows may invalidate a second time.
      if (LOWORD(lparam)) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(panel->font_);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace ui
