// The Windows build asks the system for lower-casing; the host build uses the written-out rule. Both
// must agree, and the tests run with the ANSI code page the program assumes.
#include <windows.h>

#include <gtest/gtest.h>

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
