#include "ansi.h"
#include "text.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtractField, SelectsFieldsFromEitherEnd) {
  struct Case { const char* text; int n; char delimiter; const char* want; } cases[] = {
      {"a  b", 1, ' ', "a"},  {"a  b", 2, ' ', ""},   {"a  b", 3, ' ', "b"},  {"a  b", 4, ' ', ""},
      {" a", 1, ' ', ""},     {" a", 2, ' ', "a"},    {"a b c", -1, ' ', "c"}, {"a b c", -3, ' ', "a"},
      {"a b c", -4, ' ', ""}, {"a b c", 3, ' ', "c"}, {"a b c", 4, ' ', ""},   {"a,b,", 3, ',', ""},
      {"a,b,", -1, ',', ""},  {"a,b,", 4, ',', ""},   {"a,b,", -2, ',', "b"}, {"a,b,", -3, ',', "a"},
      {"abc", 0, ' ', ""},    {"", 1, ' ', ""},       {"", -1, ' ', ""},       {"abc", 1, ' ', "abc"},
      {"abc", -1, ' ', "abc"}, {"a\tb c", 1, ' ', "a\tb"}, {"x", INT32_MIN, ' ', ""}, {"x", INT32_MAX, ' ', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text «" << c.text << "» field " << c.n);
    EXPECT_EQ(ExtractField(c.text, c.n, c.delimiter), c.want);
  }
}

TEST(ExtractField, ComparesBytesExactly) {
  std::string text("a\xA0" "b\0c", 5);
  EXPECT_EQ(ExtractField(text, 2, '\0'), "c");
  EXPECT_EQ(ExtractField(text, 1, '\xA0'), "a");
  EXPECT_EQ(ExtractField(text, -1, '\xA0'), std::string("b\0c", 3));
}

TEST(ReplaceChar, SwapsEveryByteAndKeepsLength) {
  EXPECT_EQ(ReplaceChar('/', '\\', "c:/web/img/logo.gif"), "c:\\web\\img\\logo.gif");
  EXPECT_EQ(ReplaceChar('/', '\\', ""), "");
  EXPECT_EQ(ReplaceChar('/', '\\', "no slash"), "no slash");
  EXPECT_EQ(ReplaceChar('a', 'b', "Aa"), "Ab");  // no case folding
  EXPECT_EQ(ReplaceChar('\xE9', 'e', "caf\xE9"), "cafe");
}

TEST(MakeFileName, LowersAndReplacesByTheTable) {
  struct Case { std::string text, want; } cases[] = {
      {"Index.HTML", "index.html"},
      {"sub\\Index.HTML", "sub\\index.html"},
      {"C:Readme.TXT", "c:readme.txt"},
      {"x:y:z", "x:y-z"},
      {":a", "-a"},
      {"sub\\Caf\xE9 Menu.html", "sub\\cafe_menu.html"},
      {"c:\\a b\\\xC4.htm", "c:\\a_b\\a.htm"},
      {"\xF7\xD7\xDF\xFF", "o___"},
      {"", ""},
      {"!-./09;<=>?@[]^_`{|}~", "!-./09------_____\x5f___"},
      {std::string("a\0b", 3), "a_b"},
      {"\xC0\xC6\xC7\xC8\xCC\xD0\xD1\xD2\xD8\xD9\xDC\xDD\xDE", "aa_ei__oouu__"},
      {"\x8A\x8C\x8E\x9F", "____"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text «" << c.text << "»");
    EXPECT_EQ(MakeFileName(c.text), c.want);
  }
}

// The rule for UTF-8 names: the characters Windows-1252 has go through its table, the others are
// lower-cased and kept, one character for one. (The host build lower-cases with its stand-in rules, which
// agree with the system's for these scripts.)
TEST(MakeFileName, Utf8NamesKeepTheirCharactersLowerCased) {
  struct Case { const char* what; std::string text, want; } cases[] = {
      {"ASCII", "Notes\\Read Me.TXT", "notes\\read_me.txt"},
      {"Windows-1252 letters", "Caf\xC3\xA9 \xC3\x84 Menu.html", "cafe_a_menu.html"},
      {"Windows-1252 marks", "\xC5\xBD\xC5\xA0\xC5\xB8\xC3\xB7\xC3\x9F", "___o_"},  // ŽŠŸ÷ß: ÷ is o, by the code page's table
      {"Polish", "\xC5\x81\xC3\x93" "D\xC5\xB9 \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87.TXT",  // ŁÓDŹ Żółć
       "\xC5\x82od\xC5\xBA_\xC5\xBCo\xC5\x82\xC4\x87.txt"},                                   // łodź_żołć
      {"Czech", "\xC5\xBDlu\xC5\xA4ou\xC4\x8Dk\xC3\xBD K\xC5\xAE\xC5\x87",                   // ŽluŤoučký KŮŇ
       "_lu\xC5\xA5ou\xC4\x8Dk__k\xC5\xAF\xC5\x88"},                                              // _luťoučk__kůň
      {"Greek", "\xCE\x91\xCE\xBB\xCF\x86\xCE\xB1 \xCE\xA9.htm",                                // Αλφα Ω
       "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1_\xCF\x89.htm"},                                          // αλφα_ω
      {"Cyrillic", "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90.HTM",                    // МОСКВА
       "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.htm"},                                // москва
      {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC \xE8\xAA\x9E.TXT", "\xE6\x97\xA5\xE6\x9C\xAC_\xE8\xAA\x9E.txt"},
      {"emoji", "\xF0\x9F\x98\x80 Smile.TXT", "\xF0\x9F\x98\x80_smile.txt"},
      {"a drive colon, the second character", "C:\xC5\x81:x", "c:\xC5\x82-x"},
      {"a colon after a wide first character", "\xE6\x97\xA5:x", "\xE6\x97\xA5:x"},
      {"bytes that are not UTF-8", "a\xFF\xC3" "b", "a__b"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string got = MakeFileNameUtf8(c.text);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(MakeFileNameUtf8(got), got) << "a made name is its own safe name";
  }
}

// A name of the code page gets the same safe name from either rule.
TEST(MakeFileName, BothRulesAgreeOnTheCodePage) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(MakeFileNameUtf8(AnsiToUtf8(all)), MakeFileName(all));
}

TEST(MakeFileName, MapsEveryByteToAnAllowedOne) {
  const std::string allowed = "!-./0123456789:\\_abcdefghijklmnopqrstuvwxyz";
  for (int b = 0; b < 256; ++b) {
    std::string in = {'x', static_cast<char>(b)};  // position 2: a colon may stay
    std::string out = MakeFileName(in);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(allowed.find(out[1]), std::string::npos) << "byte " << b;
  }
}

TEST(Trim, RemovesControlBytesAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t\x01 a b \r\n"), "a b");
  EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
  EXPECT_EQ(Trim("   "), "");
}

TEST(FolderPart, EndsAtTheLastBackslashOrColon) {
  struct Case { const char* path; const char* want; } cases[] = {
      {"c:\\web\\index.htm", "c:\\web\\"}, {"c:name", "c:"}, {"name", ""}, {"", ""},
      {"a\\b:c", "a\\b:"}, {"\\", "\\"}, {"c:\\web\\", "c:\\web\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderPart(c.path), c.want);
  }
}

TEST(AsFolderPath, AppendsOneBackslash) {
  EXPECT_EQ(AsFolderPath(""), "\\");
  EXPECT_EQ(AsFolderPath("d:\\x"), "d:\\x\\");
  EXPECT_EQ(AsFolderPath("d:\\x\\"), "d:\\x\\");
  EXPECT_EQ(AsFolderPath("c:"), "c:\\");
}

// Names from the file system shown in the code page: the Windows build asks the system, the host build
// uses the written-out table, and both give these.
TEST(AnsiUtf8, Utf8ToAnsiShowsWhatTheCodePageLacksAsQuestionMarks) {
  struct Case { std::string utf8, ansi; } cases[] = {
      {"index.htm", "index.htm"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},                // café €
      {"\xC5\x82\xC3\xB3" "d\xC5\xBA.htm", "?\xF3" "d?.htm"},        // łódź: no look-alike "l" or "z"
      {"\xE6\x97\xA5\xE6\x9C\xAC.htm", "??.htm"},                    // 日本
      {"bad\xFF.htm", "bad?.htm"},                                   // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
  }
  EXPECT_EQ(AnsiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  // A character beyond U+FFFF is two UTF-16 units: Windows shows it as one "?", Wine as two.
  const std::string emoji = Utf8ToAnsi("\xF0\x9F\x98\x80.htm");
  EXPECT_TRUE(emoji == "?.htm" || emoji == "??.htm") << emoji;
}

}  // namespace

namespace {

TEST(ShortenMiddle, KeepsHeadAndTailOfAnOverLongText) {
  struct Case { std::string text; size_t max; std::string want; } cases[] = {
      {"abcdefghij", 10, "abcdefghij"},  // fits exactly
      {"", 3, ""},
      {"abcdefghijk", 10, "abcd...ijk"},  // head takes the odd byte
      {"abcdefghijkl", 9, "abc...jkl"},
      {"abcd", 3, "..."},
      {"c:\\out\\" + std::string(2000, 'x') + "\\a.htm", 1024,
       "c:\\out\\" + std::string(504, 'x') + "..." + std::string(504, 'x') + "\\a.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " bytes, at most " << c.max);
    std::string shortened = ShortenMiddle(c.text, c.max);
    EXPECT_EQ(shortened, c.want);
    EXPECT_LE(shortened.size(), c.max);
  }
}

}  // namespace

namespace {

// The first and the last of two or three bytes, found 16 bytes at a time with a tail byte by byte: every
// position around the 16-byte steps, from either end, and texts with none.
TEST(FindEitherByte, FindsTheFirstAndTheLastAtAnyPosition) {
  for (size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
    for (size_t at = 0; at < size; ++at) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", byte at " << at);
      std::string text(size, 'x');
      text[at] = '?';
      EXPECT_EQ(FindEitherByte(text, '*', '?'), at);
      EXPECT_EQ(FindLastEitherByte(text, '*', '?'), at);
      EXPECT_EQ(FindEitherByte(text, ':', '/', '?'), at);
      EXPECT_EQ(FindLastEitherByte(text, ':', '/', '?'), at);
      if (at + 1 < size) {
        text[size - 1] = '*';
        EXPECT_EQ(FindEitherByte(text, '*', '?'), at) << "the first of two";
        EXPECT_EQ(FindLastEitherByte(text, '*', '?'), size - 1) << "the last of two";
      }
    }
    EXPECT_EQ(FindEitherByte(std::string(size, 'x'), '*', '?'), std::string_view::npos);
    EXPECT_EQ(FindLastEitherByte(std::string(size, 'x'), '*', '?'), std::string_view::npos);
  }
}

}  // namespace
