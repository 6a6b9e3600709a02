#pragma once
#include <string>
#include <string_view>

// Text and path helpers. A text is a byte string in the ANSI code page (Windows-1252 assumed): every byte
// value may occur and one byte is one character. None of these raise or show anything.

/// Field n of text cut at every delimiter byte: 1 is the first field, -1 the last; 0, the empty text or a
/// number past either end give the empty text. Nothing is trimmed.
std::string ExtractField(std::string_view text, int n, char delimiter);

/// The position of the first byte of text equal to a, b or c, or npos: one pass, many bytes at a time, as a
/// line of 100 MB is looked through for a blank or a wildcard.
size_t FindEitherByte(std::string_view text, char a, char b, char c);
inline size_t FindEitherByte(std::string_view text, char a, char b) { return FindEitherByte(text, a, b, b); }

/// The same from the end: the position of the last such byte, or npos.
size_t FindLastEitherByte(std::string_view text, char a, char b, char c);
inline size_t FindLastEitherByte(std::string_view text, char a, char b) { return FindLastEitherByte(text, a, b, b); }

/// text with every byte equal to find turned into replacement.
std::string ReplaceChar(char find, char replacement, std::string text);

/// A name from a copy script as a safe lower-case file name of the same length: lower-cased by the ANSI
/// rules, then letters, digits and a few marks kept, accented vowels made plain, everything else "-" or "_".
std::string MakeFileName(std::string text);

/// The same rule for a name in UTF-8. Each character Windows-1252 has is lower-cased by its rule and goes
/// through the same table, so it comes out as an ASCII letter, digit, mark, "-" or "_"; every other character
/// is lower-cased by the system's rules (LowerCaseUtf16, ansi.h) and kept, unless it lower-cases to one of
/// Windows-1252's, which then goes through the table. One character gives one character; a byte that
/// starts no UTF-8 character gives "_". Only a colon that is the second character stays.
std::string MakeFileNameUtf8(std::string_view text);

/// UTF-8 text with every character lower-cased by the system's rules (LowerCaseUtf16); a byte that starts
/// no UTF-8 character gives U+FFFD.
std::string LowerCaseUtf8(std::string_view text);

/// UTF-8 text as UTF-16 with every character upper-cased as the file system compares names
/// (UpperCaseFileName, ansi.h); a byte that starts no UTF-8 character gives U+FFFD. Two names are one name
/// to the file system exactly when these forms are equal.
std::u16string FileNameCaseForm(std::string_view text);

/// Removes every byte from 0x00 to 0x20 at both ends.
std::string_view Trim(std::string_view text);

/// text with "A" to "Z" made "a" to "z" and every other byte as it is: how a name made of ASCII letters
/// (a Setup name, a header word) is compared without case.
std::string AsciiLower(std::string_view text);

/// The path up to and including its last backslash or colon; empty when it holds neither. A backslash or
/// colon that is the second byte of a double-byte character does not count.
std::string FolderPart(std::string_view path);

/// True when the last byte of path is a backslash that is not the second byte of a double-byte character.
bool EndsWithBackslash(std::string_view path);

/// FolderPart and EndsWithBackslash for a UTF-8 path, in which no byte of a character other than the
/// backslash or colon themselves can be one (whatever the code page).
std::string Utf8FolderPart(std::string_view path);
bool Utf8EndsWithBackslash(std::string_view path);

/// path with a backslash appended unless it already ends in one; the empty text becomes "\".
std::string AsFolderPath(std::string path);

/// True when the file name (UTF-8, no folder part) names one of the system's reserved devices whatever
/// follows it: NUL, CON, AUX, PRN, COM1 to COM9, LPT1 to LPT9 (also with the digits ¹ ² ³, which
/// the system counts as digits there), CONIN$ and CONOUT$, in any case, before a full stop, a colon or the
/// end, blanks before them ignored ("aux.txt", "Con", "nul.tar.gz", "nul:x", "lpt1:", "aux .htm"). Writing
/// to such a name writes to the device, and no file is made.
bool IsDeviceName(std::string_view name);

/// text when it has at most max_length bytes; else its head and its tail with "..." between them, max_length
/// bytes in all (the head the longer by one when the share is odd), so that both ends of an over-long path
/// stay readable. A double-byte character is never cut: the result may then be a byte shorter.
/// max_length must be at least 3.
std::string ShortenMiddle(std::string_view text, size_t max_length);
