#pragma once
// UTF-8 as bytes: whether text is well formed, its characters one by one, and a form of any bytes that is.
// Well formed means as the Unicode standard has it: no overlong form, no surrogate (U+D800-U+DFFF), nothing
// beyond U+10FFFF, no sequence cut short.
#include <cstddef>
#include <string>
#include <string_view>

/// Checks UTF-8 given piece by piece, a sequence may be cut between two pieces. ASCII is passed over many
/// bytes at a time, so that a long text costs little more than reading it.
class Utf8Check {
 public:
  /// Looks at the next bytes of the text. Once a byte is found wrong, nothing more is looked at.
  void Add(std::string_view bytes);
  /// No byte so far is wrong (the last sequence may still wait for its continuation bytes).
  bool NothingWrong() const { return !wrong_; }
  /// The whole text added so far is well-formed UTF-8: nothing wrong and no sequence cut short.
  bool WellFormed() const { return !wrong_ && need_ == 0; }
  /// At least one byte of 0x80 or above was looked at.
  bool BeyondAscii() const { return beyond_ascii_; }

 private:
  bool wrong_ = false;
  bool beyond_ascii_ = false;
  unsigned need_ = 0;                           // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;      // the range of the next continuation byte
};

/// True when every byte of text is below 0x80, looked at many bytes at a time.
bool AllAscii(std::string_view text);

/// True when text is well-formed UTF-8 (the empty text is).
bool IsUtf8(std::string_view text);

/// text when it is well-formed UTF-8, else text with every byte that starts no well-formed sequence made
/// U+FFFD, so that it can be shown and written as UTF-8.
std::string ValidUtf8(std::string_view text);

/// The character that starts at text[i], i moved past it; a byte that starts no well-formed sequence gives
/// U+FFFD and moves i on by one. i must be below text.size().
char32_t NextUtf8(std::string_view text, size_t& i);

/// Appends the UTF-8 bytes of the character c (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

/// The length of UTF-8 text in the system's UTF-16 characters: one for each character, two for one beyond
/// U+FFFF (a byte that starts no character counts as one).
size_t Utf16Length(std::string_view text);

/// The longest path the system takes, in UTF-16 characters: a longer name or path names nothing.
inline constexpr size_t kLongestPath = 32767;

/// text when it has at most max_length bytes; else its start and its end with "..." between, max_length
/// bytes in all or a few fewer, so that neither cut splits a character. max_length must be at least 3.
std::string ShortenUtf8(std::string_view text, size_t max_length);

/// The most bytes that a name too long for any path takes in a text shown to the user.
inline constexpr size_t kShownNameMax = 240;

/// A name or path (UTF-8) as a status, message, report or finding shows it: as it is when it is no longer
/// than kLongestPath, so that it could name something; a longer one, which names nothing, shortened in its
/// middle to kShownNameMax bytes (ShortenUtf8), so that a line of 100 MB never travels whole.
std::string ShownName(std::string_view name);
