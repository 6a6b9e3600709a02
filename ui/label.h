#pragma once
#include <string>

#include "control.h"

namespace ui {

struct LabelArgs {
  Bounds bounds;  // the size is what the text needed where the design was made
  int id = 0;
  std::string text;
};

/// A line of text in the form's font on the form's background, fitted to its text: the size in the design
/// gives way to what the text needs in the font as the system draws it, at the form's DPI.
class Label : public Control {
 public:
  Label(Form& parent, const LabelArgs& args);

  void ApplyDpi() override;

 private:
  /// As wide as the text is drawn and as high as a line of the font.
  void FitToText();
};

}  // namespace ui
