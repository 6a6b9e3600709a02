#pragma once
#include <functional>
#include <string>

#include "colour.h"
#include "control.h"

namespace ui {

struct EditArgs {
  Bounds bounds;
  int id = 0;
};

/// A single-line edit box with a single border in the form's font, taking text of any length. Entered by
/// the keyboard or the program, it selects its whole text; when its form is activated again it keeps its
/// selection.
///
/// A text longer than kSystemDrawnLength characters is drawn by the box itself while the box does not have
/// the focus, from its start: some systems' edit controls draw nothing for a line of more than 255 script
/// runs (Wine 8: every change between letters and the separators of a path starts a run, so a path of a
/// few hundred characters shows empty) or scrolled further than 32,767 pixels. While the box has the focus
/// the system draws it, with the caret and the selection.
class Edit : public Control {
 public:
  Edit(Form& parent, const EditArgs& args);
  ~Edit() override;

  /// Raised on every real change of the text, whether typed, pasted or set by the program, and never when
  /// the new text equals the old one byte for byte.
  std::function<void()> OnChange;

  /// The longest text that the system's edit control is left to draw also without the focus: fewer
  /// characters than that many script runs, and far narrower than 32,767 pixels.
  static constexpr int kSystemDrawnLength = 255;

  Colour TextColour() const { return colour_; }
  void SetTextColour(Colour colour);

  bool HandleNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR self);
  /// Whether the box draws its text itself now: a long text, and no focus.
  bool DrawsItself() const;
  /// Paints the box as the system would without the focus (the form's colours, no selection), with the text
  /// from its start.
  void PaintFromTheStart();

  std::string known_text_;  // the text as of the last change event
  Colour colour_ = kWindowTextColour;
  bool clicking_ = false;        // a mouse click is giving it the focus
  bool focused_before_ = false;  // it has had the focus at least once
};

}  // namespace ui
