/*
 * Applies the Windows-1252 rules with plain arithmetic and one table, asking no system.
 * Unicode1252 holds that table, and both Utf8From1252 and Byte1252 go through it, so the two
 * directions cannot drift apart.
 */
#include "ansi.h"

unsigned char Lower1252(unsigned char c) {
  // 0xD7, the multiplication sign, is left out of the ranges: adding 0x20 would turn it into 0xF7,
  // the division sign.
  if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) return c + 0x20;
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 0x10;
  if (c == 0x9F) return 0xFF;
  return c;
}

std::string Utf8From1252(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (char byte : text) {
    const char32_t code = Unicode1252(static_cast<unsigned char>(byte));
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Three bytes are enough, since the table's largest value is 0x2122; 0x80 gives 0x20AC and
      // so E2 82 AC.
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

char32_t Unicode1252(unsigned char c) {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

int Byte1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  // Code 0x81 finds itself in the table, but 0x80 is not there and gives -1.
  for (int b = 0x80; b < 0xA0; ++b)
    if (Unicode1252(static_cast<unsigned char>(b)) == c) return b;
  return -1;
}

bool IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
