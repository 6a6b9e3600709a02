#pragma once
// The program's colours as the window layer draws them.
#include <windows.h>

#include "../lib/colour.h"

namespace ui {

using ::Colour;
using ::SystemColour;
constexpr Colour kWindowTextColour = ::kWindowText;
constexpr Colour kButtonFaceColour = ::kButtonFace;
static_assert(kWindowTextColour == SystemColour(COLOR_WINDOWTEXT) && kButtonFaceColour == SystemColour(COLOR_BTNFACE));

/// The RGB value of a colour as it is drawn now.
inline COLORREF ToColorRef(Colour colour) {
  if (colour & 0x80000000u) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour & 0x00FFFFFF);
}

}  // namespace ui
