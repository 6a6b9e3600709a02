#pragma once
// Line breaks for the system's message box, which wraps its text only at blanks: pure text work, free of
// <windows.h>, so that it is tested on its own.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

/// How many leading characters of a word fit on one line of the box.
using LineFit = std::function<size_t(std::wstring_view word)>;

/// The text with a line break after each stretch of a word that fills a line, for every word (a run of
/// characters without blanks, tabs or line ends) that does not fit on one line: a long path then wraps
/// instead of widening the box past the screen. Everything else, and the characters themselves, stay as
/// they are; only what is shown gets the breaks, never a text that is kept. At least one character goes on
/// each line, and a surrogate pair is never split.
std::wstring BreakLongWords(std::wstring_view text, const LineFit& fit);

}  // namespace ui
