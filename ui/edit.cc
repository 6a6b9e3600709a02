#include "edit.h"

#include <commctrl.h>

#include "application.h"
#include "form.h"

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
      return result;
    }
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace ui
