#pragma once
// The program's colour type and its named colours: the window picks them (the status line's, the edit
// boxes' red), the forms layer draws them. No other header needed.
#include <cstdint>

/// A colour: 0x00BBGGRR for an RGB colour, or 0x80000000 plus a system colour index (COLOR_WINDOWTEXT and
/// so on) for the system's colour of that kind, looked up when it is drawn.
using Colour = std::uint32_t;

constexpr Colour SystemColour(int index) { return 0x80000000u | static_cast<Colour>(index); }

constexpr Colour kWhite = 0x00FFFFFF;
constexpr Colour kRed = 0x000000FF;
constexpr Colour kButtonFace = SystemColour(15);  // the system's button-face colour (COLOR_BTNFACE)
constexpr Colour kWindowText = SystemColour(8);   // the system's window-text colour (COLOR_WINDOWTEXT)
