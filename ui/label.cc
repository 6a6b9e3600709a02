/*
 * Creates a static text control and, when fitting is on, resizes it to its measured text, both at
 * construction and again after a DPI change.
 */
#include "label.h"

#include "form.h"
#include "gdi.h"
#include "../lib/wide.h"

namespace ui {

Label::Label(Form& parent, const LabelArgs& args) : fit_(args.fit) {
  CreateChild(parent, "STATIC", SS_LEFT | SS_NOPREFIX | (args.fit ? 0 : SS_PATHELLIPSIS), 0, args.bounds, args.id,
              args.text);
  SetFont(parent.Font());
  if (fit_) FitToText();
}

void Label::ApplyDpi() {
  Control::ApplyDpi();
  if (fit_) FitToText();
}

void Label::FitToText() {
  SIZE size{0, 0};
  TEXTMETRICW metrics{};
  {
    WindowDc dc(Handle());
    // Text is measured in whatever font the device context holds, so the form's font must be
    // selected first. Declared after dc, it is put back before the context is released.
    Selection font(dc.get(), Parent().Font());
    const std::wstring text = Utf8ToWide(Text());
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    GetTextMetricsW(dc.get(), &metrics);
  }
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, metrics.tmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
