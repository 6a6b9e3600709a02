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

bool SameTextIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() > 0x7fffffff || b.size() > 0x7fffffff) return false;
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
