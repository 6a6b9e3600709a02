// MakeFileName against the Windows-1252 lower-case rule and the file-name table, both written out by
// ranges; MakeFileNameUtf8 against its properties. The input is the text.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "ansi.h"
#include "text.h"
#include "utf8.h"

namespace {

unsigned char ModelLower(unsigned char c) {
  if (c >= 0x41 && c <= 0x5A) return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 0x10;
  if (c == 0x9F) return 0xFF;
  return c;
}

// What the byte at index i (position i + 1) becomes.
char ModelByte(unsigned char original, size_t i) {
  unsigned char c = ModelLower(original);
  if (c == 0x21 || (c >= 0x2D && c <= 0x39) || c == 0x5C || c == 0x5F || (c >= 0x61 && c <= 0x7A))
    return static_cast<char>(c);
  if (c == 0x3A) return i == 1 ? ':' : '-';
  if (c >= 0x3B && c <= 0x40) return '-';
  if (c >= 0xE0 && c <= 0xE6) return 'a';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xEC && c <= 0xEF) return 'i';
  if (c >= 0xF2 && c <= 0xF8) return 'o';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  return '_';
}

// The number of characters of UTF-8 text, a byte that starts no character counting as one.
size_t Characters(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) NextUtf8(text, i);
  return count;
}

// The bytes the table can yield: ! - . / 0-9 : \ _ a-z.
bool CanYield(unsigned char c) {
  return c == '!' || (c >= '-' && c <= ':') || c == '\\' || c == '_' || (c >= 'a' && c <= 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string got = MakeFileName(std::string(input));

  fuzz::Check(got.size() == input.size(), "the length is kept", input);
  std::string want;
  for (size_t i = 0; i < input.size(); ++i) want += ModelByte(static_cast<unsigned char>(input[i]), i);
  fuzz::CheckEqual(got, want, "each byte is lowered and mapped by the file-name table", input);
  for (size_t i = 0; i < got.size(); ++i) {
    fuzz::Check(CanYield(static_cast<unsigned char>(got[i])), "only bytes the table can yield", input);
    fuzz::Check(got[i] != ':' || i == 1, "a colon only at position 2", input);
  }
  fuzz::CheckEqual(MakeFileName(got), got, "a made file name is its own file name", input);

  const std::string utf8 = MakeFileNameUtf8(input);
  fuzz::Check(IsUtf8(utf8), "a UTF-8 name is made UTF-8", input);
  fuzz::Check(Characters(utf8) == Characters(input), "the number of characters is kept", input);
  fuzz::CheckEqual(MakeFileNameUtf8(utf8), utf8, "a made UTF-8 name is its own file name", input);
  fuzz::CheckEqual(MakeFileNameUtf8(Utf8From1252(input)), got, "a code-page name gets the same name by either rule",
                   input);
  return 0;
}
