#include "edit.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "application.h"
#include "form.h"
#include "gdi.h"

namespace ui {

Edit::Edit(Form& parent, const EditArgs& args) {
  CreateChild(parent, "EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, args.bounds, args.id);
  SetFont(parent.Font());
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);  // as long as the system allows
  SetWindowSubclass(Handle(), &Edit::Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

Edit::~Edit() {
  if (IsWindow(Handle())) RemoveWindowSubclass(Handle(), &Edit::Subclass, 0);
}

void Edit::SetTextColour(Colour colour) {
  if (colour == colour_) return;
  colour_ = colour;
  InvalidateRect(Handle(), nullptr, TRUE);
}

bool Edit::HandleNotification(UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE) {
    // The system reports a change also when a text is replaced by an equal one; that is no change.
    std::string text = Text();
    if (text != known_text_) {
      known_text_ = std::move(text);
      if (OnChange) RunHandler(OnChange);
    }
    result = 0;
    return true;
  }
  if (message == WM_CTLCOLOREDIT) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    SetTextColor(dc, ToColorRef(colour_));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    return true;
  }
  return false;
}

bool Edit::DrawsItself() const {
  return GetFocus() != Handle() && GetWindowTextLengthW(Handle()) > kSystemDrawnLength;
}

void Edit::PaintFromTheStart() {
  HWND window = Handle();
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  // The colours come from the form, asked as the system's control asks: the text's colour on the window
  // colour, or grey on the button face while disabled.
  const bool enabled = IsWindowEnabled(window) != FALSE;
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(window), enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  if (!brush) brush = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  FillRect(dc, &client, brush);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT format;
  SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  Selection font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  // Only what fits in the box shows, and a character cut by its edge: a few thousand characters at most,
  // read, measured and drawn.
  std::wstring text(std::min(GetWindowTextLengthW(window), 4096) + 1, L'\0');
  text.resize(std::max(GetWindowTextW(window, text.data(), static_cast<int>(text.size())), 0));
  INT fits = 0;
  SIZE size;
  GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), format.right - format.left, &fits, nullptr,
                        &size);
  const int shown = std::min(static_cast<int>(text.size()), fits + 1);
  ExtTextOutW(dc, format.left, format.top, ETO_CLIPPED, &format, text.c_str(), static_cast<UINT>(shown), nullptr);
  EndPaint(window, &paint);
}

LRESULT CALLBACK Edit::Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR self) {
  Edit* edit = reinterpret_cast<Edit*>(self);
  switch (message) {
    case WM_LBUTTONDOWN: {
      edit->clicking_ = true;
      LRESULT result = DefSubclassProc(window, message, wparam, lparam);
      edit->clicking_ = false;
      return result;
    }
    case WM_SETFOCUS: {
      // Entered from another control of its form (Tab, Shift+Tab, the program) or for the first time: the
      // whole text is selected, ready to be replaced. Coming back with its form, after another program or a
      // dialog box had the focus, it keeps the selection it had, so that one keystroke does not replace the
      // text; a click sets the caret itself.
      const HWND from = reinterpret_cast<HWND>(wparam);
      const HWND form = GetParent(window);
      const bool from_its_form = from && (from == form || IsChild(form, from));
      const bool entered = !edit->clicking_ && (from_its_form || !edit->focused_before_);
      edit->focused_before_ = true;
      LRESULT result = DefSubclassProc(window, message, wparam, lparam);
      if (entered) SendMessageW(window, EM_SETSEL, 0, -1);
      // A long text goes over to the system's drawing, and back when the focus leaves.
      if (GetWindowTextLengthW(window) > kSystemDrawnLength) InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_KILLFOCUS: {
      LRESULT result = DefSubclassProc(window, message, wparam, lparam);
      if (GetWindowTextLengthW(window) > kSystemDrawnLength) InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_PAINT:
      if (edit->DrawsItself()) {
        edit->PaintFromTheStart();
        return 0;
      }
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace ui
