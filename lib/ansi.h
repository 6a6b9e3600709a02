#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Services of the ANSI code page (Windows-1252 assumed). The Windows build asks the system; the host
// build, used for sanitizer and fuzzing runs, applies the Windows-1252 rules written out in Lower1252
// and Unicode1252.

/// Lower-cases every byte of text in place by the system's ANSI rules (CharLowerBuffA on Windows).
void LowerCaseAnsi(std::string& text);

/// True when a and b are equal ignoring case under the user's locale (CompareStringA on Windows).
bool SameTextIgnoreCase(std::string_view a, std::string_view b);

/// A key for SameTextIgnoreCase: two texts have equal keys exactly when it finds them equal, so texts can be
/// found by their keys in a hash table or a sorted list. On Windows the sort key of the same locale and flag
/// (LCMapStringA); on the host every byte through Lower1252. A text whose key the system cannot make (its key
/// would reach 2 GiB) gets the empty key, which no other text gets on Windows: compare such texts directly.
/// The key replaces the contents of key, whose memory is used again when it is large enough.
void IgnoreCaseKey(std::string_view text, std::string& key);
inline std::string IgnoreCaseKey(std::string_view text) {
  std::string key;
  IgnoreCaseKey(text, key);
  return key;
}

/// True when SameTextIgnoreCase passes over the byte as a character of its own, wherever it stands (such as
/// a control character or the soft hyphen under the system's comparison): a text compares as it does without
/// it. Never true under a double-byte code page, where a byte is not always a character, nor on the host,
/// whose comparison weighs every byte.
bool WeighsNothing(unsigned char byte);

/// Lower-cases UTF-16 text in place by the system's rules for every character (LCMapStringW with
/// LCMAP_LOWERCASE on Windows), one unit for one unit. The host build stands in with the simple rules of
/// a few scripts only (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic): enough for its tests.
void LowerCaseUtf16(char16_t* text, size_t size);

/// Upper-cases UTF-16 text in place as the file system compares names, one unit for one unit: on Windows
/// LCMapStringW with LCMAP_UPPERCASE in the invariant locale, which follows the file system's rules (not a
/// language's). Two names whose upper-cased forms are equal name one file. The host build stands in with
/// the simple rules of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
void UpperCaseFileName(char16_t* text, size_t size);

/// True when c is the lead byte of a double-byte character in the ANSI code page (never under 1252).
bool IsLeadByte(unsigned char c);

/// True when the ANSI code page has double-byte characters at all (never under 1252): where it has none,
/// every byte is a character and a text can be cut anywhere. Asked of the system once.
bool HasLeadBytes();

/// The Windows-1252 lower-case rule for one byte: A-Z, 0xC0-0xD6 and 0xD8-0xDE up by 0x20; 0x8A, 0x8C
/// and 0x8E up by 0x10; 0x9F to 0xFF; every other byte unchanged.
unsigned char Lower1252(unsigned char c);

/// text, read as Windows-1252, in UTF-8. The five bytes 1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
/// 0x9D) become the control characters of the same number, as the system converts them.
std::string Utf8From1252(std::string_view text);

/// The character a Windows-1252 byte stands for: the byte itself below 0x80 and from 0xA0, the table of
/// 0x80-0x9F otherwise (the five bytes 1252 leaves free stand for the control characters of their value).
char32_t Unicode1252(unsigned char c);

/// The Windows-1252 byte that stands for the character c, or -1 when the code page lacks it.
int Byte1252(char32_t c);

/// text, in the ANSI code page, as UTF-8. Text of bytes below 0x80 comes back unchanged.
std::string AnsiToUtf8(const std::string& text);

/// UTF-8 text in the ANSI code page: a character the code page lacks becomes "?" (no look-alike), and so
/// does a byte that is not UTF-8. Text of bytes below 0x80 comes back unchanged, and so does, after a
/// round trip through AnsiToUtf8, any text of the code page.
std::string Utf8ToAnsi(const std::string& text);

/// True when every byte of text is below 0x80: the same text in the code page and in UTF-8.
bool IsAscii(const std::string& text);
