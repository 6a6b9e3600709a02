#include "control.h"

#include "../lib/error.h"
#include "application.h"
#include "form.h"

namespace ui {

void RegisterWindowClass(const WindowClassArgs& args) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExA(instance, args.name, &existing)) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = args.procedure;
  wc.hInstance = instance;
  if (args.program_icon) {
    wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  }
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = args.background;
  wc.lpszClassName = args.name;
  if (!RegisterClassExA(&wc)) throw Error(std::string("Cannot register the window class ") + args.name);
}

Control::~Control() {
  // The window may outlive the object while its form is torn down; it must then find no object.
  if (handle_ && IsWindow(handle_)) SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
}

std::string Control::Text() const {
  int length = GetWindowTextLengthA(handle_);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(handle_, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

void Control::SetText(const std::string& text) { SetWindowTextA(handle_, text.c_str()); }

bool Control::HandleNotification(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

Control* Control::FromHandle(HWND window) {
  return window ? reinterpret_cast<Control*>(GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
}

void Control::CreateChild(Form& parent, const char* window_class, DWORD style, DWORD ex_style, const Bounds& bounds,
                          int id, const std::string& text) {
  handle_ = CreateWindowExA(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
                            bounds.top, bounds.width, bounds.height, parent.Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), this);
  if (!handle_) throw Error(std::string("Cannot create the control ") + window_class);
  SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

}  // namespace ui
