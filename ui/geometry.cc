#include "geometry.h"

namespace ui {

Point DialogOrigin(const Rect& monitor, Size dialog) {
  return {monitor.left + (monitor.Width() - dialog.width) / 2,
          monitor.top + (monitor.Height() - dialog.height) / 3};
}

PictureAndCaption PlacePictureAndCaption(Size button, Size picture, Size caption, int spacing) {
  // The spacing lies between the two; with one of them missing the other alone is centred.
  int gap = caption.width > 0 && picture.width > 0 ? spacing : 0;
  int total = picture.width + gap + caption.width;
  int left = (button.width - total + 1) / 2;
  PictureAndCaption placed;
  placed.picture = {left, (button.height - picture.height + 1) / 2};
  placed.caption = {left + picture.width + gap, (button.height - caption.height + 1) / 2};
  return placed;
}

int ScaleToDpi(int design, int dpi) {
  // In 64 bits, so that no product overflows; the half is added away from zero before the cut.
  const long long product = static_cast<long long>(design) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : (product - half) / kDesignDpi);
}

Bounds ScaleToDpi(const Bounds& design, int dpi) {
  const int left = ScaleToDpi(design.left, dpi), top = ScaleToDpi(design.top, dpi);
  return {left, top, ScaleToDpi(design.left + design.width, dpi) - left,
          ScaleToDpi(design.top + design.height, dpi) - top};
}

Size ScaleToDpi(Size design, int dpi) { return {ScaleToDpi(design.width, dpi), ScaleToDpi(design.height, dpi)}; }

StartState StartStateFor(int show_command) {
  // The values of SW_SHOWMAXIMIZED and SW_SHOWMINNOACTIVE; every other command shows the window normally.
  constexpr int kShowMaximized = 3;
  constexpr int kShowMinNoActive = 7;
  if (show_command == kShowMaximized) return StartState::kMaximised;
  if (show_command == kShowMinNoActive) return StartState::kMinimised;
  return StartState::kNormal;
}

}  // namespace ui
