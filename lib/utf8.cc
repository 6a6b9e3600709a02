/*
 * Checks, decodes, encodes and shortens UTF-8. Checking skips runs of ASCII in blocks and looks
 * singly only at the bytes of longer characters, while decoding takes one character per call and
 * moves the caller's index. Repair joins the two: well-formed text is copied as it is, and other
 * text is decoded and encoded again.
 */
#include "utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define LUMARIX_SSE2 1
#endif

namespace {

// The first byte of 0x80 or above in [p, end), or end.
const unsigned char* SkipAscii(const unsigned char* p, const unsigned char* end) {
#ifdef LUMARIX_SSE2
  // This loop only learns that one of 64 bytes is high, not which, so it leaves p at the block's
  // start for the 16-byte loop to find the place.
  while (end - p >= 64) {
    const __m128i* at = reinterpret_cast<const __m128i*>(p);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                     _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
    if (_mm_movemask_epi8(any)) break;
    p += 64;
  }
  while (end - p >= 16) {
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    // Bit k of the mask stands for byte k, so the lowest set bit is the first high byte: a mask of
    // 0x0028 gives p + 3.
    if (high) return p + std::countr_zero(static_cast<unsigned>(high));
    p += 16;
  }
#else
  // The high bit of each byte is tested at once; a word with a hit is left to the byte loop below.
  // memcpy allows p to have any alignment.
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) break;
    p += 8;
  }
#endif
  while (p < end && *p < 0x80) ++p;
  return p;
}

}  // namespace

void Utf8Check::Add(std::string_view bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p < end && !wrong_) {
    // The bytes still due are kept in members, so a character may be split between two calls: E2
    // at the end of one, 82 AC at the start of the next.
    if (need_ > 0) {
      const unsigned char c = *p++;
      if (c < low_ || c > high_) wrong_ = true;
      --need_;
      // A narrowed range holds for the first continuation byte only. After E0 that byte must be A0
      // to BF, and the one after it may be 80 to BF again.
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    p = SkipAscii(p, end);
    if (p == end) break;
    const unsigned char lead = *p++;
    beyond_ascii_ = true;
    // The lead byte fixes how many continuation bytes follow and the range of the first of them, which
    // rules out overlong forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
    if (lead >= 0xC2 && lead <= 0xDF) need_ = 1;
    else if (lead == 0xE0) need_ = 2, low_ = 0xA0;
    else if (lead == 0xED) need_ = 2, high_ = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) need_ = 2;
    else if (lead == 0xF0) need_ = 3, low_ = 0x90;
    else if (lead == 0xF4) need_ = 3, high_ = 0x8F;
    else if (lead >= 0xF1 && lead <= 0xF3) need_ = 3;
    else wrong_ = true;  // a continuation byte, C0, C1 or F5-FF
  }
}

bool AllAscii(std::string_view text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  return SkipAscii(p, p + text.size()) == p + text.size();
}

bool IsUtf8(std::string_view text) {
  Utf8Check check;
  check.Add(text);
  return check.WellFormed();
}

std::string ValidUtf8(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  // Each byte that starts no character becomes U+FFFD, which takes three bytes, so the result can
  // outgrow the reserved size.
  for (size_t i = 0; i < text.size();) AppendUtf8(out, NextUtf8(text, i));
  return out;
}

// Needs i < text.size(). On failure i has moved past the lead byte only, so the bytes after it are
// decoded afresh and a good character among them is not lost.
char32_t NextUtf8(std::string_view text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  size_t more = 0;
  char32_t c = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) more = 1, c = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) more = 2, c = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) more = 3, c = lead & 0x07, least = 0x10000;
  else return 0xFFFD;
  if (text.size() - i < more) return 0xFFFD;
  for (size_t k = 0; k < more; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (next & 0x3F);
  }
  // A value below least was written in more bytes than it needs: E0 80 80 gives 0, under 0x800.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  i += more;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t Utf16Length(std::string_view text) {
  size_t length = 0;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Each byte that is not a continuation counts as one unit, and a lead of F0 or above as one
    // more for the surrogate pair: F0 9F 98 80 counts 2.
    if ((byte & 0xC0) != 0x80) ++length;
    if (byte >= 0xF0) ++length;
  }
  return length;
}

std::string ShortenUtf8(std::string_view text, size_t max_length) {
  if (text.size() <= max_length) return std::string(text);
  // max_length must be at least 3, or this subtraction wraps round. With 12 bytes cut to 9, keep
  // is 6, head 3 and tail 9; a cut inside a character then moves outward, dropping that character
  // and making the result shorter.
  const size_t keep = max_length - 3;
  size_t head = keep - keep / 2;
  size_t tail = text.size() - keep / 2;
  while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) --head;
  while (tail < text.size() && (static_cast<unsigned char>(text[tail]) & 0xC0) == 0x80) ++tail;
  std::string shortened;
  shortened.reserve(head + 3 + (text.size() - tail));
  shortened.append(text.substr(0, head)).append("...").append(text.substr(tail));
  return shortened;
}

std::string ShownName(std::string_view name) {
  // A UTF-16 character takes at most three bytes, so a name of more than three bytes a character's worth
  // is surely too long without counting.
  if (name.size() <= kLongestPath || (name.size() <= 3 * kLongestPath && Utf16Length(name) <= kLongestPath))
    return std::string(name);
  return ShortenUtf8(name, kShownNameMax);
}
