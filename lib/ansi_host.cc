// Host build: the Windows-1252 rules without a system to ask.
#include "ansi.h"
#include "utf8.h"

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

bool HasLeadBytes() { return false; }

bool WeighsNothing(unsigned char) { return false; }

std::string AnsiToUtf8(const std::string& text) {
  if (IsAscii(text)) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) AppendUtf8(out, Unicode1252(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(const std::string& text) {
  if (IsAscii(text)) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const int byte = Byte1252(NextUtf8(text, i));
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

namespace {

// The lower-case form of one UTF-16 unit under the simple rules of the scripts the host tests use.
char16_t LowerUnit(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: pairs of capital and small letter, the capital first, except in 0139-0148 and
    // 0179-017E where the pairs start one later; 0130, 0131, 0138, 0149 and 017F stand alone, 0178 is Ÿ.
    if (c == 0x178) return 0xFF;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (c % 2 == 1) == odd_capitals ? c + 1 : c;
  }
  if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) return c + 0x20;  // Greek
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

}  // namespace

void LowerCaseUtf16(char16_t* text, size_t size) {
  for (size_t i = 0; i < size; ++i) text[i] = LowerUnit(text[i]);
}

namespace {

// The upper-case form of one UTF-16 unit under the simple rules of the scripts the host tests use: the
// inverse of LowerUnit, and the final sigma as sigma.
char16_t UpperUnit(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x178 || c == 0x17F) return c;
    const bool odd_capitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (c % 2 == 1) != odd_capitals ? c - 1 : c;
  }
  if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return c - 0x20;  // Greek
  if (c == 0x3C2) return 0x3A3;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

}  // namespace

void UpperCaseFileName(char16_t* text, size_t size) {
  for (size_t i = 0; i < size; ++i) text[i] = UpperUnit(text[i]);
}
