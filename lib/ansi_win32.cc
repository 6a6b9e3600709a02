#include <windows.h>

#include <algorithm>
#include <array>

#include "ansi.h"
#include "system_function.h"
#include "wide.h"

namespace {

using CharLowerBuffFunction = DWORD(WINAPI*)(LPSTR, DWORD);

// CharLowerBuffA lives in user32, and loading user32 costs a console run about 15 ms under Wine, more than
// reading a script of a million lines. Only text-block names need it, so it is looked up on first use.
CharLowerBuffFunction CharLowerBuffEntry() {
  static const auto entry = SystemFunction<CharLowerBuffFunction>("user32.dll", "CharLowerBuffA");
  return entry;
}

// Text is converted in slices of at most this many bytes, each ending between two characters, so that
// no size reaches the int the conversion calls take, and no copy of the whole text is made in UTF-16.
constexpr size_t kConvertSlice = 16 * 1024 * 1024;

// The length of the slice of text that starts at done: at most kConvertSlice bytes and not cutting a
// character of the code page (CP_UTF8: not before a continuation byte; a double-byte code page: not
// between a lead byte and its trail byte).
size_t SliceLength(std::string_view text, size_t done, UINT code_page) {
  size_t n = std::min(text.size() - done, kConvertSlice);
  if (done + n == text.size()) return n;
  if (code_page == CP_UTF8) {
    size_t end = done + n;
    for (int back = 0; back < 3 && end > done + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back)
      --end;
    return end - done;
  }
  CPINFO info;
  if (!GetCPInfo(code_page, &info) || info.MaxCharSize <= 1) return n;
  size_t end = done;
  while (end < done + n) end += IsDBCSLeadByteEx(code_page, static_cast<BYTE>(text[end])) ? 2 : 1;
  return std::min(end, text.size()) - done;
}

void AppendWide(std::wstring& out, std::string_view slice, UINT code_page) {
  if (slice.empty()) return;
  const int size = static_cast<int>(slice.size());
  const int length = MultiByteToWideChar(code_page, 0, slice.data(), size, nullptr, 0);
  const size_t at = out.size();
  out.resize(at + length);
  MultiByteToWideChar(code_page, 0, slice.data(), size, out.data() + at, length);
}

void AppendNarrow(std::string& out, std::wstring_view slice, UINT code_page) {
  if (slice.empty()) return;
  // Under the code page, a character it lacks becomes its default character, never a look-alike
  // ("l" for "ł" would name another file).
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(slice.size());
  const int length = WideCharToMultiByte(code_page, flags, slice.data(), size, nullptr, 0, nullptr, nullptr);
  const size_t at = out.size();
  out.resize(at + length);
  WideCharToMultiByte(code_page, flags, slice.data(), size, out.data() + at, length, nullptr, nullptr);
}

// text from one code page to another, slice by slice.
std::string Recode(const std::string& text, UINT from, UINT to) {
  std::string out;
  out.reserve(text.size());
  std::wstring wide;
  for (size_t done = 0; done < text.size();) {
    const size_t n = SliceLength(text, done, from);
    wide.clear();
    AppendWide(wide, std::string_view(text).substr(done, n), from);
    AppendNarrow(out, wide, to);
    done += n;
  }
  return out;
}

}  // namespace

std::string AnsiToUtf8(const std::string& text) { return IsAscii(text) ? text : Recode(text, CP_ACP, CP_UTF8); }

std::string Utf8ToAnsi(const std::string& text) { return IsAscii(text) ? text : Recode(text, CP_UTF8, CP_ACP); }

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t done = 0; done < text.size();) {
    const size_t n = SliceLength(text, done, CP_UTF8);
    AppendWide(out, text.substr(done, n), CP_UTF8);
    done += n;
  }
  return out;
}

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t done = 0; done < text.size();) {
    size_t n = std::min(text.size() - done, kConvertSlice);
    // A surrogate pair stays in one slice.
    if (done + n < text.size() && text[done + n - 1] >= 0xD800 && text[done + n - 1] <= 0xDBFF) --n;
    AppendNarrow(out, text.substr(done, n), CP_UTF8);
    done += n;
  }
  return out;
}

void LowerCaseAnsi(std::string& text) {
  CharLowerBuffFunction lower = CharLowerBuffEntry();
  if (!lower) {  // no user32: the rule it applies under Windows-1252
    for (char& c : text) c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
    return;
  }
  // CharLowerBuffA may work through a wide copy of all it is given, so a long text goes in slices of
  // 64 KiB: a 100 MB name then needs no 200 MB copy. Under a double-byte code page a slice ends only
  // between two characters.
  constexpr size_t kSlice = 64 * 1024;
  CPINFO info;
  const bool double_byte = GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
  size_t done = 0;
  while (done < text.size()) {
    size_t n = std::min(text.size() - done, kSlice);
    if (double_byte && done + n < text.size()) {
      size_t end = done;
      while (end < done + n) end += IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
      n = end - done;  // takes in the trail byte of a character that straddles the cut
    }
    lower(text.data() + done, static_cast<DWORD>(n));
    done += n;
  }
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() > 0x7fffffff || b.size() > 0x7fffffff) return false;
  // An empty view may hold a null pointer, which CompareStringA refuses even with a length of 0.
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.empty() ? "" : a.data(), static_cast<int>(a.size()),
                        b.empty() ? "" : b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

void IgnoreCaseKey(std::string_view text, std::string& key) {
  // A sort key made with the comparison's locale and flag compares, byte for byte, as the comparison does.
  // LCMapStringA takes no empty text; the comparison finds the empty text equal to a lone NUL, a character
  // that weighs nothing, so the empty text takes that key.
  key.clear();
  if (text.empty()) text = std::string_view("", 1);
  if (text.size() > 0x7fffffff) return;
  constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
  const int size = static_cast<int>(text.size());
  // Under Windows-1252 a key takes about two bytes a character, so it is made in one pass into room for
  // three; a text of letters that expand (such as "\xDF" to "ss") may need more and is then measured first.
  key.resize(std::min<size_t>(3 * text.size() + 64, 0x7fffffff));
  int made = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), size, key.data(), static_cast<int>(key.size()));
  if (made == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int needed = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), size, nullptr, 0);
    if (needed > 0) {
      key.resize(static_cast<size_t>(needed));
      made = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), size, key.data(), needed);
    }
  }
  key.resize(made > 0 ? static_cast<size_t>(made) : 0);
}

bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

bool HasLeadBytes() {
  static const bool has = [] {
    CPINFO info;
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
  }();
  return has;
}

bool WeighsNothing(unsigned char byte) {
  // Asked of the comparison once for every byte: between two letters, before one and after one, the byte
  // changes nothing.
  static const auto weighs_nothing = [] {
    std::array<bool, 256> table{};
    if (HasLeadBytes()) return table;
    for (int c = 0; c < 256; ++c) {
      const char b = static_cast<char>(c);
      const char between[] = {'a', b, 'a'}, before[] = {b, 'a'}, after[] = {'a', b};
      table[c] = SameTextIgnoreCase(std::string_view(between, 3), "aa") &&
                 SameTextIgnoreCase(std::string_view(before, 2), "a") &&
                 SameTextIgnoreCase(std::string_view(after, 2), "a");
    }
    return table;
  }();
  return weighs_nothing[byte];
}

void LowerCaseUtf16(char16_t* text, size_t size) {
  // LCMapStringW lives in kernel32, which every program has loaded: no start-up cost, unlike user32's
  // CharLowerBuffW. It takes an int, so a long text goes in slices that keep a surrogate pair together.
  constexpr size_t kSlice = 64 * 1024;
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  wchar_t* wide = reinterpret_cast<wchar_t*>(text);
  std::wstring lower;  // the mapping is made into a buffer of its own, not onto its source
  size_t done = 0;
  while (done < size) {
    size_t n = std::min(size - done, kSlice);
    if (done + n < size && wide[done + n - 1] >= 0xD800 && wide[done + n - 1] <= 0xDBFF) --n;
    lower.resize(n);
    const int made = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, wide + done, static_cast<int>(n),
                                  lower.data(), static_cast<int>(n));
    if (made == static_cast<int>(n)) std::copy(lower.begin(), lower.end(), wide + done);
    done += n;
  }
}

void UpperCaseFileName(char16_t* text, size_t size) {
  // Without LCMAP_LINGUISTIC_CASING the mapping follows the file system's rules; the invariant locale keeps
  // a user's language (a Turkish "i") out of it. Slices as in LowerCaseUtf16.
  constexpr size_t kSlice = 64 * 1024;
  wchar_t* wide = reinterpret_cast<wchar_t*>(text);
  std::wstring upper;
  size_t done = 0;
  while (done < size) {
    size_t n = std::min(size - done, kSlice);
    if (done + n < size && wide[done + n - 1] >= 0xD800 && wide[done + n - 1] <= 0xDBFF) --n;
    upper.resize(n);
    const int made = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide + done, static_cast<int>(n), upper.data(),
                                  static_cast<int>(n));
    if (made == static_cast<int>(n)) std::copy(upper.begin(), upper.end(), wide + done);
    done += n;
  }
}
