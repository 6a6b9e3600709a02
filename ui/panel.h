#pragma once
#include "colour.h"
#include "control.h"

namespace ui {

using PanelArgs = ControlArgs;

/// A line of text, left-aligned and vertically centred in the form's font, on a background of its own
/// colour inside a lowered bevel one pixel wide. It never takes the focus.
///
/// The panel keeps its text itself (WM_SETTEXT and WM_GETTEXT are answered from it) and asks for a paint
/// only when none is waiting: under Wine, storing a window's text and invalidating it are each a round
/// trip to the server, and a status line may change its text thousands of times between two paints.
class Panel : public Control {
 public:
  Panel(Form& parent, const PanelArgs& args);

  void SetBackgroundColour(Colour colour);
  /// Shows a progress: a thin bar along the bottom edge inside the bevel, filled to `fraction` (0 to 1) in the
  /// highlight colour over a light track, and `detail` drawn at the right end (UTF-8), the text left of it.
  /// A negative fraction shows no bar; an empty detail no detail. Painted when the bar's filled width or
  /// the detail change.
  void SetProgress(double fraction, const std::string& detail);
  double Fraction() const { return fraction_; }
  std::string Detail() const;
  /// The bar's height at the form's DPI, in pixels.
  int BarHeight() const;
  /// Paints the panel now, before returning, even while the message loop does not run.
  void Repaint() { RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
  /// Paints now, before returning, what is waiting to be painted: after a change of text or colour, the
  /// whole panel. Cheaper than Repaint() when the panel is known to be waiting, as it is after SetText():
  /// under Wine each invalidation is a round trip to the server.
  void Update() { RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint(HDC dc) const;
  /// Invalidates the whole panel unless a paint of it is already waiting.
  void Invalidate();

  /// The bar's filled width in pixels for `fraction`, in a client area `width` wide.
  int FilledWidth(double fraction, int width) const;

  std::wstring text_;  // as the window's text: UTF-16
  double fraction_ = -1;
  std::wstring detail_;
  bool paint_waiting_ = false;
  Colour colour_ = kButtonFaceColour;
  HFONT font_ = nullptr;
};

}  // namespace ui
