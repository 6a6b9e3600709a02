#pragma once
#include <windows.h>

#include <string>

#include "geometry.h"

namespace ui {

class Form;

/// A child window of a form. The form hands each control the notifications that its window sends to
/// the form (commands, drawing, colours).
class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return handle_; }
  int Id() const { return GetDlgCtrlID(handle_); }

  std::string Text() const;
  void SetText(const std::string& text);

  bool Enabled() const { return IsWindowEnabled(handle_) != FALSE; }
  void SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

  /// Handles a notification sent by this control's window to its form; false leaves it to the system.
  virtual bool HandleNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  /// The control whose window this is, or null.
  static Control* FromHandle(HWND window);

 protected:
  Control() = default;
  /// Creates the child window and ties it to this object.
  void CreateChild(Form& parent, const char* window_class, DWORD style, DWORD ex_style, const Bounds& bounds, int id,
                   const std::string& text = "");
  void SetFont(HFONT font) { SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE); }

 private:
  HWND handle_ = nullptr;
};

}  // namespace ui
