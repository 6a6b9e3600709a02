#include <windows.h>

#include <algorithm>

#include "ansi.h"
#include "system_function.h"

namespace {

using CharLowerBuffFunction = DWORD(WINAPI*)(LPSTR, DWORD);

// CharLowerBuffA lives in user32, and loading user32 costs a console run about 15 ms under Wine, more than
// reading a script of a million lines. Only text-block names need it, so it is looked up on first use.
CharLowerBuffFunction CharLowerBuffEntry() {
  static const auto entry = SystemFunction<CharLowerBuffFunction>("user32.dll", "CharLowerBuffA");
  return entry;
}

}  // namespace

void LowerCaseAnsi(std::string& text) {
  CharLowerBuffFunction lower = CharLowerBuffEntry();
  if (!lower) {  // no user32: the rule it applies under Windows-1252
    for (char& c : text) c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
    return;
  }
  // CharLowerBuffA may work through a wide copy of all it is given, so a long text goes in slices of
  // 64 KiB: a 100 MB name then needs no 200 MB copy. Under a double-byte code page a slice ends only
  // between two characters.
  constexpr size_t kSlice = 64 * 1024;
  CPINFO info;
  const bool double_byte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
  size_t done = 0;
  while (done < text.size()) {
    size_t n = std::min(text.size() - done, kSlice);
    if (double_byte && done + n < text.size()) {
      size_t end = done;
      while (end < done + n) end += IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
      n = end - done;  // takes in the trail byte of a character that straddles the cut
    }
    lower(text.data() + done, static_cast<DWORD>(n));
    done += n;
  }
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() > 0x7fffffff || b.size() > 0x7fffffff) return false;
  // An empty view may hold a null pointer, which CompareStringA refuses even with a length of 0.
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.empty() ? "" : a.data(), static_cast<int>(a.size()),
                        b.empty() ? "" : b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

void IgnoreCaseKey(std::string_view text, std::string& key) {
  // A sort key made with the comparison's locale and flag compares, byte for byte, as the comparison does.
  // LCMapStringA takes no empty text; the comparison finds the empty text equal to a lone NUL, a character
  // that weighs nothing, so the empty text takes that key.
  key.clear();
  if (text.empty()) text = std::string_view("", 1);
  if (text.size() > 0x7fffffff) return;
  constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
  const int size = static_cast<int>(text.size());
  // Under Windows-1252 a key takes about two bytes a character, so it is made in one pass into room for
  // three; a text of letters that expand (such as "\xDF" to "ss") may need more and is then measured first.
  key.resize(std::min<size_t>(3 * text.size() + 64, 0x7fffffff));
  int made = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), size, key.data(), static_cast<int>(key.size()));
  if (made == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int needed = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), size, nullptr, 0);
    if (needed > 0) {
      key.resize(static_cast<size_t>(needed));
      made = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), size, key.data(), needed);
    }
  }
  key.resize(made > 0 ? static_cast<size_t>(made) : 0);
}

bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
