#include "script_reading.h"

#include "../../lib/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr ScriptEncoding kCodePage = ScriptEncoding::kCodePage;
constexpr ScriptEncoding kUtf8 = ScriptEncoding::kUtf8;

// Gives its bytes in pieces of a fixed size.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  size_t Read(char* buffer, size_t size) override {
    const size_t n = std::min({size, piece_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  size_t piece_;
  size_t at_ = 0;
};

// The reading rule, over whole bytes and over a source read in pieces of 1, 2 and 5 bytes.
TEST(ScriptReading, TheRule) {
  const std::string header = "[Setup]\r\nSource=d:/work\r\n[Copy]\r\n";
  struct Case { const char* what; std::string bytes; ScriptEncoding want; } cases[] = {
      {"the mark", "\xEF\xBB\xBF" + header + "caf\xC3\xA9.htm\r\n", kUtf8},
      {"the mark, then ASCII only", "\xEF\xBB\xBF" + header, kUtf8},
      {"the mark, then bytes that are not UTF-8", "\xEF\xBB\xBF" + header + "caf\xE9.htm\r\n", kUtf8},
      {"a mark alone", "\xEF\xBB\xBF", kUtf8},
      {"a mark cut short", "\xEF\xBB", kCodePage},
      {"the mark's bytes after the start", "a\xEF\xBB\xBF", kUtf8},  // well-formed U+FEFF beyond ASCII
      {"valid UTF-8 with characters outside ASCII", header + "\xC5\x82\xC3\xB3" "d\xC5\xBA.htm\r\n", kUtf8},
      {"valid UTF-8, Japanese and an emoji", header + "\xE6\x97\xA5.htm \xF0\x9F\x98\x80.htm\r\n", kUtf8},
      {"ASCII only", header + "index.htm\r\n", kCodePage},
      {"an empty file", "", kCodePage},
      {"Windows-1252 accented text", header + "caf\xE9.htm\r\nR\xE9sum\xE9.txt\r\n", kCodePage},
      {"Windows-1252 that looks like UTF-8 once, then not", header + "\xC3\xA9\r\n\xE9\r\n", kCodePage},
      {"overlong", header + "\xC0\xAF\r\n", kCodePage},
      {"surrogate", header + "\xED\xA0\x80\r\n", kCodePage},
      {"truncated at the end", header + "caf\xC3", kCodePage},
      {"F5", header + "\xF5\x80\x80\x80", kCodePage},
      {"FF", header + "\xFF", kCodePage},
      {"UTF-8 up to a Ctrl+Z, Windows-1252 after it", header + "caf\xC3\xA9\x1a\xE9\xFF", kUtf8},
      {"a sequence cut by the Ctrl+Z", header + "\xC3\x1a\xA9", kCodePage},
      {"ASCII up to a Ctrl+Z, UTF-8 after it", header + "\x1a\xC3\xA9", kCodePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadingOf(c.bytes), c.want);
    for (size_t piece : {1u, 2u, 5u}) {
      PieceSource source(c.bytes, piece);
      EXPECT_EQ(ReadingOf(source), c.want) << "read in pieces of " << piece;
    }
  }
}

// The reading is settled by the mark or a wrong byte at once, by valid text only at the end.
TEST(ScriptReading, SettledOnlyWhenNoLaterByteCanChangeIt) {
  ReadingScan scan;
  scan.Add("caf\xC3\xA9");
  EXPECT_FALSE(scan.Settled());
  EXPECT_EQ(scan.Reading(), kUtf8);
  scan.Add("\xE9.htm");  // E9 starts a three-byte character, which "." cannot go on
  EXPECT_TRUE(scan.Settled());
  EXPECT_EQ(scan.Reading(), kCodePage);

  ReadingScan marked;
  marked.Add("\xEF\xBB");
  EXPECT_FALSE(marked.Settled());
  marked.Add("\xBF");
  EXPECT_TRUE(marked.Settled());
  EXPECT_EQ(marked.Reading(), kUtf8);
}

// The look-ahead gives every byte once, in order, whether or not they fit in it.
TEST(LookAheadSource, GivesTheBytesReadAheadThenTheRest) {
  for (size_t limit : {0u, 3u, 10u, 100u}) {
    SCOPED_TRACE(limit);
    PieceSource inner("0123456789", 4);
    LookAheadSource ahead(inner);
    EXPECT_EQ(ahead.ReadAhead(limit), limit > 10);
    EXPECT_EQ(ahead.Ahead(), std::string("0123456789").substr(0, limit));
    std::string all;
    char buffer[3];
    for (size_t got; (got = ahead.Read(buffer, sizeof buffer)) != 0;) all.append(buffer, got);
    EXPECT_EQ(all, "0123456789");
    EXPECT_TRUE(ahead.GaveOnlyAscii());
  }
}

// Whether a byte outside ASCII has been given, among the bytes read ahead or those read after them.
TEST(LookAheadSource, TellsWhetherItGaveAByteOutsideAscii) {
  for (size_t at : {0u, 5u, 39u}) {
    SCOPED_TRACE(at);
    std::string bytes(40, 'a');
    bytes[at] = '\xE9';
    PieceSource inner(bytes, 7);
    LookAheadSource ahead(inner);
    ahead.ReadAhead(10);
    char buffer[4];
    size_t given = 0;
    for (size_t got; (got = ahead.Read(buffer, sizeof buffer)) != 0;) {
      given += got;
      EXPECT_EQ(ahead.GaveOnlyAscii(), given <= at) << "after " << given << " bytes";
    }
  }
}

// A read that fails while reading ahead ends the look-ahead; the reader gets the bytes before it, then
// the failure.
TEST(LookAheadSource, AFailedReadComesAfterTheBytesBeforeIt) {
  class Failing : public ByteSource {
   public:
    size_t Read(char* buffer, size_t size) override {
      if (given_) throw Error("I/O error 109");
      given_ = true;
      std::memcpy(buffer, "ab", std::min<size_t>(size, 2));
      return std::min<size_t>(size, 2);
    }

   private:
    bool given_ = false;
  } failing;
  LookAheadSource ahead(failing);
  EXPECT_TRUE(ahead.ReadAhead(100));
  EXPECT_EQ(ahead.Ahead(), "ab");
  char buffer[8];
  EXPECT_EQ(ahead.Read(buffer, sizeof buffer), 2u);
  EXPECT_THROW(ahead.Read(buffer, sizeof buffer), Error);
}

// The reading of the whole script, asked partway through it, is that of all its bytes. Where the bytes given
// so far were ASCII, the script opened again is looked at only past the bytes taken (it moves over them),
// and not at all when a Ctrl+Z was among them; otherwise from its start.
TEST(LookAheadSource, TheWholeReadingLooksOnlyPastAnAsciiStart) {
  // A source that counts the bytes it gives and those it moves over.
  class Counted : public PieceSource {
   public:
    Counted(std::string bytes, size_t& read, size_t& skipped)
        : PieceSource(std::move(bytes), 1 << 20), read_(read), skipped_(skipped) {}
    size_t Read(char* buffer, size_t size) override {
      const size_t got = PieceSource::Read(buffer, size);
      read_ += got;
      return got;
    }
    void Skip(size_t bytes) override {  // moves on, as a file on a disk does, without giving the bytes
      skipped_ += bytes;
      char buffer[4096];
      for (size_t got = 1; bytes > 0 && got > 0; bytes -= got)
        got = PieceSource::Read(buffer, std::min(bytes, sizeof buffer));
    }

   private:
    size_t& read_;
    size_t& skipped_;
  };
  const std::string ascii(1000, 'a');
  struct Case {
    const char* what;
    std::string bytes;
    size_t given;  // the bytes the reader takes before it asks
    ScriptEncoding want;
    enum { kFromStart, kPastTaken, kNotAgain } looked;
  } cases[] = {
      {"ASCII, then UTF-8", ascii + "caf\xC3\xA9", 500, kUtf8, Case::kPastTaken},
      {"ASCII, then Windows-1252", ascii + "caf\xE9", 500, kCodePage, Case::kPastTaken},
      {"ASCII alone", ascii, 500, kCodePage, Case::kPastTaken},
      {"a Ctrl+Z given, then UTF-8", "a\x1a" + ascii + "caf\xC3\xA9", 500, kCodePage, Case::kNotAgain},
      {"UTF-8 given", "caf\xC3\xA9" + ascii + "caf\xE9", 500, kCodePage, Case::kFromStart},
      {"UTF-8 given, then more", "caf\xC3\xA9" + ascii + "caf\xC3\xA9", 500, kUtf8, Case::kFromStart},
      {"nothing given yet", ascii + "caf\xC3\xA9", 0, kUtf8, Case::kFromStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t read = 0, skipped = 0, again_read = 0, again_skipped = 0;
    Counted first(c.bytes, read, skipped);
    LookAheadSource ahead(first);
    ahead.ReadAhead(100);
    std::string buffer(c.given, '\0');
    for (size_t got = 0; got < c.given;) got += ahead.Read(buffer.data() + got, c.given - got);
    EXPECT_EQ(ahead.WholeReading([&] { return std::make_unique<Counted>(c.bytes, again_read, again_skipped); }),
              c.want);
    switch (c.looked) {
      case Case::kFromStart: EXPECT_EQ(again_skipped, 0u); EXPECT_EQ(again_read, c.bytes.size()); break;
      case Case::kPastTaken: EXPECT_EQ(again_skipped, read); EXPECT_EQ(again_read, c.bytes.size() - read); break;
      case Case::kNotAgain: EXPECT_EQ(again_skipped + again_read, 0u); break;
    }
  }
}

}  // namespace
