// ReplaceChar byte for byte. Input: the byte to find, the replacement, then the text.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two bytes are the least that fill find and replacement; an input of exactly two still runs,
  // with an empty text.
  if (size < 2) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char find = input[0], replacement = input[1];
  const std::string text(input.substr(2));
  const std::string got = ReplaceChar(find, replacement, text);

  // Fail aborts on a mismatch, so the loop below can index got by text's positions.
  fuzz::Check(got.size() == text.size(), "the length is kept", input);
  for (size_t i = 0; i < text.size(); ++i)
    fuzz::Check(got[i] == (text[i] == find ? replacement : text[i]),
                "each byte equal to find becomes the replacement, every other byte stays", input);
  // With equal bytes, find would rightly remain in got.
  if (find != replacement) {
    fuzz::Check(got.find(find) == std::string::npos, "no byte equal to find is left", input);
    fuzz::CheckEqual(ReplaceChar(find, replacement, got), got, "replacing again changes nothing", input);
    // Otherwise the way back is ambiguous: a to b turns "ab" into "bb", which swaps back to "aa".
    if (text.find(replacement) == std::string::npos)
      fuzz::CheckEqual(ReplaceChar(replacement, find, got), text,
                       "swapping back gives the text when the replacement did not occur in it", input);
  }
  // Uses find twice, so this case is tested whatever the second byte is.
  fuzz::CheckEqual(ReplaceChar(find, find, text), text, "replacing a byte by itself changes nothing", input);
  return 0;
}
