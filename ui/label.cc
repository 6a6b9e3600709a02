#include "label.h"

#include "form.h"

namespace ui {

Label::Label(Form& parent, const LabelArgs& args) {
  CreateChild(parent, "STATIC", SS_LEFT, 0, args.bounds, args.id, args.text);
  SetFont(parent.Font());
}

}  // namespace ui
