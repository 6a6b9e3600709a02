// The Windows build asks the system for lower-casing; the host build uses the written-out rule. Both
// must agree, and the tests run with the ANSI code page the program assumes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ansi.h"
#include "text.h"

namespace {

TEST(Ansi, CodePageIs1252) { EXPECT_EQ(GetACP(), 1252u); }

TEST(Ansi, SystemLowerCaseAgreesWithTheWrittenRuleOnAllBytes) {
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    CharLowerBuffA(&c, 1);
    EXPECT_EQ(static_cast<unsigned char>(c), Lower1252(static_cast<unsigned char>(b))) << "byte 0x" << std::hex << b;
  }
}

TEST(Ansi, SameTextIgnoresCaseOnly) {
  EXPECT_TRUE(SameTextIgnoreCase("Source", "SOURCE"));
  EXPECT_TRUE(SameTextIgnoreCase("explorer", "Explorer"));
  EXPECT_FALSE(SameTextIgnoreCase("Source ", "Source"));
  EXPECT_FALSE(SameTextIgnoreCase("Destination", "Destinatio"));
  EXPECT_TRUE(SameTextIgnoreCase("", ""));
}

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : text) hex += std::string{kDigits[c >> 4], kDigits[c & 15]};
  return hex.empty() ? "(empty)" : hex;
}

int Compare(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size()));
}

// The keys must agree with the comparison on whole texts, where it does more than fold case: it passes over
// characters that weigh nothing (NUL, the soft hyphen) and expands some letters ("\xDF" is "ss"). Every text
// of at most two bytes, and of three ending in "x", is sorted by its key; then the comparison must find each
// text equal to the next when their keys are equal and less than it when not. Since the comparison orders
// texts consistently, no two texts with different keys can then be equal for it.
TEST(Ansi, IgnoreCaseKeysOrderShortTextsAsTheComparisonDoes) {
  std::vector<std::pair<std::string, std::string>> keyed;  // key, text
  auto add = [&](std::string text) { keyed.emplace_back(IgnoreCaseKey(text), std::move(text)); };
  add("");
  for (int a = 0; a < 256; ++a) {
    add(std::string(1, static_cast<char>(a)));
    add(std::string{static_cast<char>(a), 'x'});
    for (int b = 0; b < 256; ++b) add(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  std::sort(keyed.begin(), keyed.end());
  int equal = 0, failures = 0;
  for (size_t i = 1; i < keyed.size(); ++i) {
    const bool same_key = keyed[i - 1].first == keyed[i].first;
    equal += same_key;
    const int got = Compare(keyed[i - 1].second, keyed[i].second);
    if (got != (same_key ? CSTR_EQUAL : CSTR_LESS_THAN) && ++failures <= 20)
      ADD_FAILURE() << Hex(keyed[i - 1].second) << " then " << Hex(keyed[i].second) << ": keys "
                    << (same_key ? "equal" : "ascending") << ", comparison gives " << got;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(equal, 4 * 60);  // at least the case pairs in both places of a two-byte text
}

TEST(Ansi, IgnoreCaseKeysOfLongTextsThatNeedMoreRoom) {
  // Keys of expanding letters and of punctuation take more than three bytes a character.
  struct Case { std::string a, b; bool same; } cases[] = {
      {std::string(5000, '\xDF'), std::string(10000, 's'), true},
      {std::string(5000, '\xDF'), std::string(10000, 'S'), true},
      {std::string(5000, '-'), std::string(4999, '-'), false},
      {std::string(5000, '-') + "A", std::string(5000, '-') + "a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.a.substr(0, 4)) + "... and " + Hex(c.b.substr(0, 4)) + "...");
    ASSERT_EQ(SameTextIgnoreCase(c.a, c.b), c.same);
    EXPECT_EQ(IgnoreCaseKey(c.a) == IgnoreCaseKey(c.b), c.same);
  }
}

// The system's own conversion, 1252 to UTF-16 to UTF-8, is the rule the written-out table must follow.
TEST(Ansi, Utf8ConversionAgreesWithTheSystemOnAllBytes) {
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide[2] = {};
    ASSERT_EQ(MultiByteToWideChar(1252, 0, &byte, 1, wide, 2), 1);
    char utf8[8] = {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, 1, utf8, sizeof utf8, nullptr, nullptr);
    EXPECT_EQ(Utf8From1252(std::string(1, byte)), std::string(utf8, length)) << "byte 0x" << std::hex << b;
  }
  EXPECT_EQ(Utf8From1252("caf\xE9 \x80 \x93x\x94"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
}

TEST(Ansi, NoLeadBytesUnder1252) {
  for (int b = 0; b < 256; ++b) EXPECT_FALSE(IsLeadByte(static_cast<unsigned char>(b)));
}

// The system's conversions agree with the written-out Windows-1252 table on every byte, and every text of
// the code page comes back unchanged from UTF-8.
TEST(Ansi, Utf8ConversionsKeepEveryByteOfTheCodePage) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    wchar_t wide = 0;
    ASSERT_EQ(MultiByteToWideChar(1252, 0, byte.data(), 1, &wide, 1), 1);
    EXPECT_EQ(static_cast<char32_t>(wide), Unicode1252(static_cast<unsigned char>(b))) << "byte 0x" << std::hex << b;
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(byte)), byte) << "byte 0x" << std::hex << b;
  }
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

// Texts longer than one slice of the conversion come back whole.
TEST(Ansi, LongTextsConvertWhole) {
  std::string text(40 * 1024 * 1024 + 1, '\xE9');
  const std::string utf8 = AnsiToUtf8(text);
  EXPECT_EQ(utf8.size(), 2 * text.size());
  EXPECT_EQ(Utf8ToAnsi(utf8), text);
}

}  // namespace
