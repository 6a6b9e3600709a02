#include <windows.h>

#include <algorithm>

#include "ansi.h"

void LowerCaseAnsi(std::string& text) {
  // CharLowerBuffA takes a DWORD length; lower long texts in slices.
  size_t done = 0;
  while (done < text.size()) {
    DWORD n = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
    CharLowerBuffA(text.data() + done, n);
    done += n;
  }
}

bool SameTextIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() > 0x7fffffff || b.size() > 0x7fffffff) return false;
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
