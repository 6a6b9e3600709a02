// Host build: the Windows-1252 rules without a system to ask.
#include "ansi.h"

void LowerCaseAnsi(std::string& text) {
  for (char& c : text) c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower1252(static_cast<unsigned char>(a[i])) != Lower1252(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void IgnoreCaseKey(std::string_view text, std::string& key) {
  key.assign(text);
  LowerCaseAnsi(key);
}

bool IsLeadByte(unsigned char) { return false; }
