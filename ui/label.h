#pragma once
#include <string>

#include "control.h"

namespace ui {

struct LabelArgs {
  Bounds bounds;
  int id = 0;
  std::string text;
};

/// A line of text in the form's font on the form's background.
class Label : public Control {
 public:
  Label(Form& parent, const LabelArgs& args);
};

}  // namespace ui
