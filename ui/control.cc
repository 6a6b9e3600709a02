/*
 * Binds a child window to its C++ object. CreateChild makes the window, stores the object's
 * address in the window's user data, where FromHandle reads it, and adds the control to its form;
 * the destructor undoes both ties. The 96 DPI rectangle is kept unscaled, so each DPI change
 * scales from the original and rounding does not build up.
 */
#include "control.h"

#include "../lib/error.h"
#include "../lib/wide.h"
#include "application.h"
#include "form.h"

namespace ui {

void RegisterWindowClass(const WindowClassArgs& args) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const std::wstring name = Utf8ToWide(args.name);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // The first registration of a name stands; a later call's procedure, icon and background are
  // ignored.
  if (GetClassInfoExW(instance, name.c_str(), &existing)) return;
  // A class of the wide calls: its windows keep every character of their texts.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = args.procedure;
  wc.hInstance = instance;
  if (args.program_icon) {
    wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  }
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = args.background;
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc)) throw Error(std::string("Cannot register the window class ") + args.name);
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One more for the terminating null: 5 characters need a buffer of 6. The reported length may
  // exceed the real one, so the text is cut to what was copied.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return WideToUtf8(text);
}

Control::~Control() {
  if (form_) form_->RemoveControl(*this);
  // The window may outlive the object while its form is torn down; it must then find no object.
  if (handle_ && IsWindow(handle_)) SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
}

std::string Control::Text() const { return WindowText(handle_); }

void Control::SetText(const std::string& text) { SetWindowTextW(handle_, Utf8ToWide(text).c_str()); }

bool Control::HandleNotification(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void Control::ApplyDpi() {
  PlaceAtDpi();
  SetFont(form_->Font());
}

void Control::PlaceAtDpi() {
  const Bounds at = form_->Scale(design_);
  // Keeping the z-order also keeps the tab order, which follows it among a form's children.
  SetWindowPos(handle_, nullptr, at.left, at.top, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Control* Control::FromHandle(HWND window) {
  return window ? reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

void Control::CreateChild(Form& parent, const char* window_class, DWORD style, DWORD ex_style, const Bounds& bounds,
                          int id, const std::string& text) {
  // Made by the wide call, so that even the system's classes keep every character of the texts.
  const Bounds at = parent.Scale(bounds);
  handle_ = CreateWindowExW(ex_style, Utf8ToWide(window_class).c_str(), Utf8ToWide(text).c_str(),
                            WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.width, at.height, parent.Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), this);
  if (!handle_) throw Error(std::string("Cannot create the control ") + window_class);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Set only once the window exists, so that a control whose creation failed does not remove
  // itself from a form it never joined.
  form_ = &parent;
  design_ = bounds;
  parent.AddControl(*this);
}

}  // namespace ui
