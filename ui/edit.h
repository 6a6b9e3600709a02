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
class Edit : public Control {
 public:
  Edit(Form& parent, const EditArgs& args);
  ~Edit() override;

  /// Raised on every real change of the text, whether typed, pasted or set by the program, and never when
  /// the new text equals the old one byte for byte.
  std::function<void()> OnChange;

  Colour TextColour() const { return colour_; }
  void SetTextColour(Colour colour);

  bool HandleNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR self);

  std::string known_text_;  // the text as of the last change event
  Colour colour_ = kWindowTextColour;
  bool clicking_ = false;        // a mouse click is giving it the focus
  bool focused_before_ = false;  // it has had the focus at least once
};

}  // namespace ui
