#pragma once
#include <windows.h>

#include <cstdint>

namespace ui {

/// A colour: 0x00BBGGRR for an RGB colour, or 0x80000000 plus a system colour index (COLOR_WINDOWTEXT and
/// so on) for the system's colour of that kind, looked up when it is drawn.
using Colour = std::uint32_t;

constexpr Colour SystemColour(int index) { return 0x80000000u | static_cast<Colour>(index); }
constexpr Colour kWindowTextColour = SystemColour(COLOR_WINDOWTEXT);
constexpr Colour kButtonFaceColour = SystemColour(COLOR_BTNFACE);

/// The RGB value of a colour as it is drawn now.
inline COLORREF ToColorRef(Colour colour) {
  if (colour & 0x80000000u) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour & 0x00FFFFFF);
}

}  // namespace ui
