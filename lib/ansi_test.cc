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

}  // namespace
