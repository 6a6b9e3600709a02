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

  std::wstring text_;  // as the window's text: UTF-16
  bool paint_waiting_ = false;
  Colour colour_ = kButtonFaceColour;
  HFONT font_ = nullptr;
};

}  // namespace ui
