#include "text.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define LUMARIX_SSE2 1
#endif

#include "ansi.h"
#include "utf8.h"

std::string ExtractField(std::string_view text, int n, char delimiter) {
  if (n == 0 || text.empty()) return {};
  // k delimiters make k + 1 fields; a negative n counts from the right, so it selects field k + 2 + n.
  long long wanted = n;
  if (n < 0) {
    long long k = 0;
    for (char c : text) k += c == delimiter;
    wanted = k + 2 + n;
    if (wanted < 1) return {};
  }
  size_t begin = 0;
  for (long long field = 1;; ++field) {
    size_t cut = text.find(delimiter, begin);
    if (field == wanted) return std::string(text.substr(begin, cut == std::string_view::npos ? cut : cut - begin));
    if (cut == std::string_view::npos) return {};
    begin = cut + 1;
  }
}

namespace {

#ifdef LUMARIX_SSE2
// The bits of the 16 bytes at p that equal a, b or c.
unsigned Hits(const char* p, __m128i a, __m128i b, __m128i c) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b)), _mm_cmpeq_epi8(bytes, c))));
}
#endif

}  // namespace

size_t FindEitherByte(std::string_view text, char a, char b, char c) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
#ifdef LUMARIX_SSE2
  const __m128i wa = _mm_set1_epi8(a), wb = _mm_set1_epi8(b), wc = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16)
    if (const unsigned hits = Hits(p, wa, wb, wc)) return static_cast<size_t>(p - begin) + std::countr_zero(hits);
#endif
  for (; p < end; ++p)
    if (*p == a || *p == b || *p == c) return static_cast<size_t>(p - begin);
  return std::string_view::npos;
}

size_t FindLastEitherByte(std::string_view text, char a, char b, char c) {
  const char* const begin = text.data();
  const char* p = begin + text.size();
#ifdef LUMARIX_SSE2
  const __m128i wa = _mm_set1_epi8(a), wb = _mm_set1_epi8(b), wc = _mm_set1_epi8(c);
  for (; p - begin >= 16; p -= 16)
    if (const unsigned hits = Hits(p - 16, wa, wb, wc)) return static_cast<size_t>(p - 16 - begin) + 31 - std::countl_zero(hits);
#endif
  while (p > begin) {
    --p;
    if (*p == a || *p == b || *p == c) return static_cast<size_t>(p - begin);
  }
  return std::string_view::npos;
}

std::string ReplaceChar(char find, char replacement, std::string text) {
  // Every byte written, the same or replaced, so that the loop runs many bytes at a time.
  for (char& c : text) c = c == find ? replacement : c;
  return text;
}

namespace {

// What each byte becomes after lower-casing; 0 marks the colon, whose fate depends on its position.
struct FileNameTable {
  unsigned char to[256];
  constexpr FileNameTable() : to() {
    for (int c = 0; c < 256; ++c) to[c] = '_';
    to[0x21] = 0x21;
    for (int c = 0x2D; c <= 0x39; ++c) to[c] = static_cast<unsigned char>(c);
    to[0x3A] = 0;
    for (int c = 0x3B; c <= 0x40; ++c) to[c] = '-';
    to[0x5C] = 0x5C;
    to[0x5F] = 0x5F;
    for (int c = 0x61; c <= 0x7A; ++c) to[c] = static_cast<unsigned char>(c);
    for (int c = 0xE0; c <= 0xE6; ++c) to[c] = 'a';
    for (int c = 0xE8; c <= 0xEB; ++c) to[c] = 'e';
    for (int c = 0xEC; c <= 0xEF; ++c) to[c] = 'i';
    for (int c = 0xF2; c <= 0xF8; ++c) to[c] = 'o';
    for (int c = 0xF9; c <= 0xFC; ++c) to[c] = 'u';
  }
};
constexpr FileNameTable kFileName;

}  // namespace

std::string MakeFileName(std::string text) {
  LowerCaseAnsi(text);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char to = kFileName.to[static_cast<unsigned char>(text[i])];
    if (to == 0) to = i == 1 ? ':' : '-';  // only a drive colon, at position 2, stays
    text[i] = static_cast<char>(to);
  }
  return text;
}

namespace {

// UTF-8 text as UTF-16; each byte that starts no UTF-8 character becomes `wrong`.
std::u16string Utf16Of(std::string_view text, char16_t wrong) {
  std::u16string wide;
  wide.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    char32_t c = NextUtf8(text, i);
    if (c == 0xFFFD && !(i - at == 3 && text.substr(at, 3) == "\xEF\xBF\xBD")) c = wrong;
    if (c < 0x10000) {
      wide += static_cast<char16_t>(c);
    } else {
      wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return wide;
}

// The character at wide[i] (a surrogate pair counts as one), i moved past it.
char32_t NextUtf16(const std::u16string& wide, size_t& i) {
  const char32_t c = wide[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < wide.size() && wide[i] >= 0xDC00 && wide[i] <= 0xDFFF)
    return 0x10000 + ((c - 0xD800) << 10) + (wide[i++] - 0xDC00);
  return c;
}

}  // namespace

std::string MakeFileNameUtf8(std::string_view text) {
  std::u16string wide = Utf16Of(text, u'_');
  const std::u16string original = wide;
  LowerCaseUtf16(wide.data(), wide.size());
  std::string name;
  name.reserve(text.size());
  size_t count = 0;  // characters so far
  for (size_t i = 0, j = 0; i < wide.size(); ++count) {
    const char32_t was = NextUtf16(original, j);
    const char32_t lower = NextUtf16(wide, i);
    // A character of the code page goes by the code page's own rule, whatever the system's says.
    const int byte = Byte1252(was) >= 0 ? Byte1252(was) : Byte1252(lower);
    if (byte < 0) {
      AppendUtf8(name, lower >= 0xD800 && lower <= 0xDFFF ? U'_' : lower);  // a lone surrogate names nothing
      continue;
    }
    unsigned char to = kFileName.to[Lower1252(static_cast<unsigned char>(byte))];
    if (to == 0) to = count == 1 ? ':' : '-';
    name += static_cast<char>(to);
  }
  return name;
}

std::string LowerCaseUtf8(std::string_view text) {
  std::u16string wide = Utf16Of(text, u'\xFFFD');
  LowerCaseUtf16(wide.data(), wide.size());
  std::string lower;
  lower.reserve(text.size());
  for (size_t i = 0; i < wide.size();) {
    const char32_t c = NextUtf16(wide, i);
    AppendUtf8(lower, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
  }
  return lower;
}

std::u16string FileNameCaseForm(std::string_view text) {
  std::u16string wide = Utf16Of(text, u'\xFFFD');
  UpperCaseFileName(wide.data(), wide.size());
  return wide;
}

std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  return text.substr(begin, end - begin);
}

namespace {

// Index of the last backslash or colon that is not the trail byte of a double-byte character, or npos.
size_t LastDelimiter(std::string_view path) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (c == '\\' || c == ':') last = i;
    else if (IsLeadByte(c)) ++i;
  }
  return last;
}

}  // namespace

std::string FolderPart(std::string_view path) {
  size_t last = LastDelimiter(path);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

bool EndsWithBackslash(std::string_view path) {
  if (path.empty() || path.back() != '\\') return false;
  if (!HasLeadBytes()) return true;  // no byte is the second of a character
  size_t last = LastDelimiter(path);
  return last == path.size() - 1;
}

std::string Utf8FolderPart(std::string_view path) {
  const size_t last = FindLastEitherByte(path, '\\', ':');
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

bool Utf8EndsWithBackslash(std::string_view path) { return !path.empty() && path.back() == '\\'; }

std::string AsFolderPath(std::string path) {
  if (!EndsWithBackslash(path)) path += '\\';
  return path;
}

bool IsDeviceName(std::string_view name) {
  // The system reads a device's name up to the first full stop or colon: "nul:x" and "aux:.htm" are devices.
  std::string_view base = name.substr(0, name.find_first_of(".:"));
  // It ignores blanks at the end of that part: "aux .txt" is AUX too.
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (base.size() < 3 || base.size() > 7) return false;
  std::string upper(base);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (upper == "NUL" || upper == "CON" || upper == "AUX" || upper == "PRN" || upper == "CONIN$" || upper == "CONOUT$")
    return true;
  const std::string_view stem = std::string_view(upper).substr(0, 3);
  if (stem != "COM" && stem != "LPT") return false;
  const std::string_view digit = std::string_view(upper).substr(3);
  // 1 to 9, or the superscript digits one, two and three (U+00B9, U+00B2, U+00B3 in UTF-8).
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
         digit == "\xC2\xB3";
}

std::string ShortenMiddle(std::string_view text, size_t max_length) {
  if (text.size() <= max_length) return std::string(text);
  constexpr std::string_view kGap = "...";
  const size_t keep = max_length - kGap.size();
  const size_t head_max = keep - keep / 2;
  const size_t tail_from_min = text.size() - keep / 2;
  // Where every byte is a character, both cuts are where they fall: a long text is not walked through.
  if (!HasLeadBytes()) {
    std::string shortened;
    shortened.reserve(max_length);
    shortened.append(text.substr(0, head_max)).append(kGap).append(text.substr(tail_from_min));
    return shortened;
  }
  // Character starts found from the front, the only direction in which a double-byte text can be read.
  size_t head = 0, tail_from = text.size();
  for (size_t i = 0; i < text.size();) {
    const size_t next = i + (IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1);
    if (next <= head_max) head = next;
    if (i >= tail_from_min) {
      tail_from = i;
      break;
    }
    i = next;
  }
  std::string shortened(text.substr(0, head));
  shortened += kGap;
  shortened += text.substr(std::min(tail_from, text.size()));
  return shortened;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}
