#pragma once
#include "colour.h"
#include "control.h"

namespace ui {

using PanelArgs = ControlArgs;

/// A line of text, left-aligned and vertically centred in the form's font, on a background of its own
/// colour inside a lowered bevel one pixel wide. It never takes the focus.
class Panel : public Control {
 public:
  Panel(Form& parent, const PanelArgs& args);

  Colour BackgroundColour() const { return colour_; }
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

  Colour colour_ = kButtonFaceColour;
  HFONT font_ = nullptr;
};

}  // namespace ui
