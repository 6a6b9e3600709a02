#pragma once
#include <windows.h>

#include <string>

#include "geometry.h"

namespace ui {

class Form;

/// The place and identifier of a control that needs nothing else to be made. The bounds, like every length of
/// a design, are pixels at 96 DPI; the form shows them at its own DPI.
struct ControlArgs {
  Bounds bounds;
  int id = 0;
};

/// What a window class of this program's own needs besides its defaults (arrow cursor, this module).
struct WindowClassArgs {
  const char* name;
  WNDPROC procedure;
  bool program_icon = false;  // the program file's first icon, else none
  HBRUSH background = nullptr;
};

/// Registers the window class (a class of the wide calls), unless a class of that name is registered already.
/// Raises "Cannot register the window class <name>".
void RegisterWindowClass(const WindowClassArgs& args);

/// The text of a window of this program, in UTF-8 (GetWindowTextW).
std::string WindowText(HWND window);

/// A child window of a form. The form hands each control the notifications that its window sends to
/// the form (commands, drawing, colours). Its texts are UTF-8; the window, made with the wide calls, holds
/// them as UTF-16, so every character is kept.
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

  bool Visible() const { return IsWindowVisible(handle_) != FALSE; }
  void SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }
  /// Moves the control to another design rectangle (96 DPI), shown at the form's DPI.
  void SetBounds(const Bounds& design) {
    design_ = design;
    PlaceAtDpi();
  }

  /// Handles a notification sent by this control's window to its form; false leaves it to the system.
  virtual bool HandleNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  /// Lays the control out again at its form's DPI, which has changed: by default its design rectangle
  /// scaled, in the form's font.
  virtual void ApplyDpi();

  /// The control whose window this is, or null.
  static Control* FromHandle(HWND window);

 protected:
  Control() = default;
  /// Creates the child window at the design rectangle `bounds` scaled to the form's DPI, and ties it to this
  /// object and to the form.
  void CreateChild(Form& parent, const char* window_class, DWORD style, DWORD ex_style, const Bounds& bounds, int id,
                   const std::string& text = "");
  void SetFont(HFONT font) { SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE); }
  Form& Parent() const { return *form_; }
  /// Moves the window to the design rectangle scaled to the form's DPI.
  void PlaceAtDpi();

 private:
  HWND handle_ = nullptr;
  Form* form_ = nullptr;
  Bounds design_;  // at 96 DPI
};

}  // namespace ui
