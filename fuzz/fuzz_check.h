#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What a fuzz target does when a property breaks: it prints the property and the texts involved, escaped,
// then aborts, so libFuzzer saves the input and the log already says what went wrong.
namespace fuzz {

/// text with printable ASCII as it is and every other byte as \xHH, cut after `limit` bytes.
inline std::string Escaped(std::string_view text, size_t limit = 200) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += "\"";
  if (text.size() > limit) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

[[noreturn]] inline void Fail(std::string_view property, const std::string& detail) {
  std::fprintf(stderr, "\nPROPERTY BROKEN: %.*s\n%s\n", static_cast<int>(property.size()), property.data(),
               detail.c_str());
  std::abort();
}

/// Fails with the property's name and the input when ok is false.
inline void Check(bool ok, std::string_view property, std::string_view input) {
  if (!ok) Fail(property, "input: " + Escaped(input));
}

/// Fails with the property's name, the input and both texts when got differs from want.
inline void CheckEqual(std::string_view got, std::string_view want, std::string_view property,
                       std::string_view input) {
  if (got != want)
    Fail(property, "input: " + Escaped(input) + "\ngot:   " + Escaped(got) + "\nwant:  " + Escaped(want));
}

/// The bytes 0x00 to 0x20 that trimming removes.
inline bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace fuzz
