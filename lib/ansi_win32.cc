#include <windows.h>

#include <algorithm>

#include "ansi.h"

namespace {

using CharLowerBuffFunction = DWORD(WINAPI*)(LPSTR, DWORD);

// CharLowerBuffA lives in user32, and loading user32 costs a console run about 15 ms under Wine, more than
// reading a script of a million lines. Only text-block names need it, so it is looked up on first use.
CharLowerBuffFunction CharLowerBuffEntry() {
  static const CharLowerBuffFunction entry = [] {
    HMODULE user32 = LoadLibraryA("user32.dll");
    FARPROC proc = user32 ? GetProcAddress(user32, "CharLowerBuffA") : nullptr;
    return reinterpret_cast<CharLowerBuffFunction>(reinterpret_cast<void*>(proc));
  }();
  return entry;
}

}  // namespace

void LowerCaseAnsi(std::string& text) {
  CharLowerBuffFunction lower = CharLowerBuffEntry();
  if (!lower) {  // no user32: the rule it applies under Windows-1252
    for (char& c : text) c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
    return;
  }
  // CharLowerBuffA takes a DWORD length; lower long texts in slices.
  size_t done = 0;
  while (done < text.size()) {
    DWORD n = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
    lower(text.data() + done, n);
    done += n;
  }
}

bool SameTextIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() > 0x7fffffff || b.size() > 0x7fffffff) return false;
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
