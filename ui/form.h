#pragma once
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "gdi.h"
#include "geometry.h"

namespace ui {

class Control;

/// What a form is made with: its window class name, its client size and its font. Lengths are pixels at
/// 96 DPI (kDesignDpi); the form shows them at its monitor's DPI.
struct FormDesign {
  std::string class_name;
  Size client;
  std::string font_face = "Tahoma";
  int font_height = 13;
};

/// A top-level window of fixed size: single border, caption with system menu and close box, no minimise
/// or maximise box, button-face background. Its native window exists, hidden, from construction on, at the
/// place the system's default placement gives a new window. Closing it asks the application to terminate.
///
/// It is laid out at the DPI of its monitor: the client area, the font and every control's place (and
/// each control's own font and picture) are the design's scaled to that DPI. Moved to a monitor of another
/// DPI (WM_DPICHANGED), it takes the rectangle the system suggests and lays itself out again.
class Form {
 public:
  explicit Form(const FormDesign& design);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  /// Raised once after the form and its controls exist, before the form is first shown.
  std::function<void()> OnCreate;
  /// Raised once after the form is hidden, while its controls still exist.
  std::function<void()> OnDestroy;
  /// Raised with the full paths (UTF-8) of the files dropped on the form from the file manager, while it
  /// accepts them (SetAcceptsFiles).
  std::function<void(const std::vector<std::string>& paths)> OnDropFiles;
  /// Asked when the form is to close (its close box, the system menu, Alt+F4, the task bar): false keeps
  /// it open. Unset, it closes.
  std::function<bool()> OnCloseQuery;
  /// Raised when Esc is pressed in the form or one of its controls; while set, Esc does nothing else.
  std::function<void()> OnEscape;

  HWND Handle() const { return handle_; }
  /// The form's font, used by its labels, edit boxes and panels.
  HFONT Font() const { return font_.get(); }

  /// The DPI the form is laid out for.
  int Dpi() const { return dpi_; }
  /// A design length, or a control's design rectangle, at the form's DPI.
  int Scale(int design) const { return ScaleToDpi(design, dpi_); }
  Bounds Scale(const Bounds& design) const { return ScaleToDpi(design, dpi_); }

  /// The client area's height in the design (96 DPI), shown at the form's DPI: the form grows or shrinks
  /// downward, its top-left corner staying where it is.
  void SetClientHeight(int height);
  int ClientHeight() const { return design_.client.height; }
  /// The height of the work area of the form's monitor, and of the form's frame (title bar and borders),
  /// as design lengths (96 DPI).
  int WorkAreaHeight() const;
  int FrameHeight() const;
  /// Moves the form up as far as it needs so that its bottom edge lies within its monitor's work area
  /// (never above the work area's top).
  void KeepOnScreen();

  /// The caption, in UTF-8.
  void SetCaption(const std::string& caption);
  std::string Caption() const;

  /// The window's edges in screen pixels (while minimised, those of the place it is restored to). Setting
  /// one moves the window and keeps the other, also when the move takes it onto a monitor of another DPI.
  int Left() const;
  int Top() const;
  void SetLeft(int left);
  void SetTop(int top);

  bool Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

  /// Whether the file manager lets files be dropped on the form (the accept-files style).
  void SetAcceptsFiles(bool accepts);
  bool AcceptsFiles() const { return (GetWindowLongPtrA(handle_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; }
  void SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

  /// The control that takes the focus when the form first shows, and when it is activated again with no
  /// other control remembered.
  void SetActiveControl(const Control& control);
  /// Puts the controls in this order for Tab and Shift+Tab.
  void SetTabOrder(std::initializer_list<const Control*> controls);
  /// Shows text as the tooltip of a control, also while the control is disabled.
  void AddTooltip(const Control& control, const std::string& text);
  /// Replaces the tooltip text of a control that has one.
  void SetTooltipText(const Control& control, const std::string& text);

  /// Paints whatever of the form and its controls needs painting, now, without taking input.
  void PaintPending() { RedrawWindow(handle_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

  // Used by the application.
  void RaiseCreate();
  void ShowFirst(StartState state);
  void Close();

  // Used by the controls, which the form lays out again when its DPI changes.
  void AddControl(Control& control);
  void RemoveControl(const Control& control);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void MoveTo(int left, int top);
  RECT Place() const;
  /// Lays the form out at `dpi`: font, controls, tooltip areas, client size (its top-left corner stays).
  void ApplyDpi(int dpi);
  /// Sizes the window so that its client area is the design's at the form's DPI, keeping its top-left corner.
  void FitClientArea();
  /// Where a control's tooltip shows while the control is disabled: its rectangle in the client area.
  void PlaceDisabledTooltip(const Control& control);

  FormDesign design_;
  int dpi_ = kDesignDpi;
  HWND handle_ = nullptr;
  FontHandle font_;
  HWND tooltip_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the form was last deactivated
  std::vector<Control*> controls_;
  std::vector<const Control*> tooltip_controls_;
};

}  // namespace ui
