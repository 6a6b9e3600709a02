#pragma once
// The display's pixels per inch as the program's windows see them, read through calls that newer systems
// have and older ones lack (loaded when first needed, so that the program starts everywhere).
#include <windows.h>

namespace ui {

/// Declares the process aware of each monitor's DPI: per-monitor v2 where the system knows it, else
/// per-monitor, else one DPI for the whole system. The manifest of lumarix.exe declares the same; a
/// system that took it from there refuses the call, which then changes nothing. This covers a program
/// file whose manifest the system did not read. Call before the first window is made.
void DeclareDpiAwareness();

/// The DPI at which a window is shown: GetDpiForWindow where the system has it, else the LOGPIXELSY of the
/// window's device context (one DPI for every monitor).
int WindowDpi(HWND window);

/// The font of the system's message boxes at `dpi`: SystemParametersInfoForDpi where the system has it,
/// else the font at the system's DPI.
LOGFONTW MessageBoxFont(int dpi);

}  // namespace ui
