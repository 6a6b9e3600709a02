/*
 * Copies blanks through unchanged and cuts every other run of characters wherever the fit callback
 * says a line is full.
 */
#include "line_breaks.h"

namespace ui {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::wstring BreakLongWords(std::wstring_view text, const LineFit& fit) {
  std::wstring result;
  result.reserve(text.size() + text.size() / 16);
  size_t at = 0;
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      result += text[at++];
      continue;
    }
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::wstring_view word = text.substr(at, end - at);
    for (;;) {
      size_t fits = fit(word);
      if (fits >= word.size()) break;
      if (fits == 0) fits = 1;
      // If the cut would fall inside a pair, it moves back one unit. When the pair opens the word
      // and one unit fits, it moves on to 2 instead, because a cut of 0 would never shorten the
      // word.
      if (IsHighSurrogate(word[fits - 1])) fits = fits > 1 ? fits - 1 : 2;  // the pair stays together
      if (fits >= word.size()) break;
      result += word.substr(0, fits);
      result += L'\n';
      word.remove_prefix(fits);
    }
    result += word;
    at = end;
  }
  return result;
}

}  // namespace ui
