#pragma once
#include <string>

#include "control.h"

namespace ui {

struct LabelArgs {
  Bounds bounds;  // the size is what the text needed where the design was made
  int id = 0;
  std::string text;
  /// False: the label keeps the design's size, and a text too long for it is shortened in its middle on the
  /// screen (a path keeps its last part), while the window's text stays whole for screen readers.
  bool fit = true;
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

  bool fit_;
};

}  // namespace ui
