#pragma once
// Reading and working the windows of another process, as a user at the screen would: texts, enabled
// states, clicks, and the colours that actually reach the screen. Every wait is bounded.
#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

/// Calls `holds` every few milliseconds until it returns true or `timeout_ms` have passed; returns its
/// last answer.
bool WaitUntil(const std::function<bool()>& holds, DWORD timeout_ms);

/// The text of a window of any process in UTF-8, read wide (WM_GETTEXT, so edit boxes answer with their
/// contents); "" when it does not answer within a few seconds.
std::string TextOf(HWND window);

/// Sets the text (UTF-8) of a window of any process, wide (WM_SETTEXT); returns once it was handled, false
/// on a timeout.
bool SetTextOf(HWND window, const std::string& text);

/// The visible top-level windows of process `pid` whose class is `class_name` (any class when null).
std::vector<HWND> TopLevelWindows(DWORD pid, const char* class_name);

/// The class name of a window.
std::string ClassOf(HWND window);

/// The client area of a window, in screen coordinates.
RECT ClientRectOnScreen(HWND window);

/// Presses the window (a button) with the real pointer, as a person does: xdotool moves the pointer of the
/// virtual screen to its middle and clicks there, so that the button-down and button-up reach the program
/// as input from the screen (the screen's coordinates are the system's, on a virtual screen with no window
/// manager). Returns once xdotool has started; what the press does is for the caller to wait for. False when
/// xdotool (/usr/bin/xdotool) cannot be started.
bool PressWithPointer(HWND window);

/// The rows of a list view of any process, each as the texts of its first `columns` columns joined by " | ",
/// read as a screen reader reads them (LVM_GETITEMTEXTW into memory of the list's own process); at most
/// `most` rows.
std::vector<std::string> ListRows(HWND list, int columns, size_t most = 1000);
/// The number of rows a list view of any process has.
size_t ListRowCount(HWND list);

/// The colour in which an edit box's text reaches the screen. Pure red and the window-text colour are
/// counted pixel by pixel; a lone caret is too small to count as text.
enum class Ink { kNone, kWindowText, kRed, kMixed };
Ink InkOnScreen(HWND edit);
std::ostream& operator<<(std::ostream& out, Ink ink);

/// The colour that covers most of a window's client area on the screen: its background.
COLORREF BackgroundOnScreen(HWND window);

/// How many pixels of a window's client area on the screen are of the colour.
int PixelsOfColour(HWND window, COLORREF colour);

/// "RRGGBB" for messages.
std::string ColourName(COLORREF colour);
