#include "line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../lib/error.h"

namespace {

// Hands out a string in slices of at most `step` bytes, to show lines that span buffer refills.
class StringSource : public ByteSource {
 public:
  StringSource(std::string bytes, size_t step) : bytes_(std::move(bytes)), step_(step) {}
  size_t Read(char* buffer, size_t size) override {
    size_t n = std::min({size, step_, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, n, buffer);
    pos_ += n;
    return n;
  }
  size_t pos_ = 0;

 private:
  std::string bytes_;
  size_t step_;
};

std::string Lines(const std::string& bytes, size_t step, size_t buffer) {
  StringSource source(bytes, step);
  LineReader reader(source, buffer);
  std::string out;
  std::string_view line;
  // AtEnd, asked before every read, must agree with what Next then finds.
  for (;;) {
    bool at_end = reader.AtEnd();
    bool got = reader.Next(line);
    if (at_end == got) return out + "<AtEnd said " + (at_end ? "end" : "more") + ">";
    if (!got) return out;
    out.append("[").append(line).append("]");
  }
}

TEST(LineReader, EndsLinesByTheScriptRules) {
  struct Case { std::string bytes, want; } cases[] = {
      {"", ""},
      {"a", "[a]"},
      {"a\r\nb\r\n", "[a][b]"},
      {"a\rb\r", "[a][b]"},
      {"a\nb\nc", "[a\nb\nc]"},             // LF alone is an ordinary byte
      {"a\r\n\nb", "[a][\nb]"},              // only the LF right after a CR belongs to the line end
      {"a\r\r\nb", "[a][][b]"},
      {"\r", "[]"},
      {"\r\n", "[]"},
      {"\r\r", "[][]"},
      {"a\r\n\r\n", "[a][]"},
      {"ab\x1a" "cd\r\ne", "[ab]"},           // Ctrl+Z ends the input
      {"a\r\n\x1a" "b", "[a]"},
      {"\x1a" "a", ""},
      {"\xEF\xBB\xBF[Setup]\r\n", "[\xEF\xBB\xBF[Setup]]"},  // no byte-order mark handling
      {std::string("a\0b\r\n", 5), std::string("[a\0b]", 5)},
  };
  for (const Case& c : cases) {
    for (size_t step : {1, 2, 3, 1000}) {
      for (size_t buffer : {1, 2, 7, 65536}) {
        SCOPED_TRACE(testing::Message() << "bytes «" << c.bytes << "» step " << step << " buffer " << buffer);
        EXPECT_EQ(Lines(c.bytes, step, buffer), c.want);
      }
    }
  }
}

TEST(LineReader, LongLinesAndManyLines) {
  std::string big(300000, 'x');
  EXPECT_EQ(Lines(big + "\r\n" + big, 65536, 4096), "[" + big + "][" + big + "]");
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "l\r\n";
  StringSource source(many, 65536);
  LineReader reader(source, 100);
  std::string_view line;
  int count = 0;
  while (reader.Next(line)) count += line == "l";
  EXPECT_EQ(count, 10000);
}

TEST(LineReader, PassesOverLongLinesTheCallerDoesNotWant) {
  // The caller is asked once for each line that outgrows the buffer, with the bytes the buffer holds: 8
  // each time, as the buffer that the wanted line of 50 "k" made grow is given back once that line is done.
  const std::string text = "short\r\n" + std::string(50, 'k') + "\r\n" + std::string(100, 's') + "\r\nend" +
                           "\r\n" + std::string(200, 'z') + "\x1a" + "after";
  for (size_t step : {1, 3, 1000}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    StringSource source(text, step);
    std::vector<std::string> asked;
    LineReader reader(source, 8, [&](std::string_view head) {
      asked.emplace_back(head);
      return head[0] == 'k';
    });
    std::vector<std::string> lines;
    std::string_view line;
    while (!reader.AtEnd() && reader.Next(line)) lines.emplace_back(line);
    const std::string s8(8, 's'), z8(8, 'z');
    EXPECT_EQ(lines, (std::vector<std::string>{"short", std::string(50, 'k'), s8, "end", z8}));
    EXPECT_EQ(asked, (std::vector<std::string>{"kkkkkkkk", s8, z8}));
  }
}

TEST(LineReader, StopsReadingAtCtrlZ) {
  StringSource source("a\x1a" + std::string(100000, 'z'), 10);
  LineReader reader(source, 10);
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(reader.Next(line));
  EXPECT_EQ(source.pos_, 10u);
}

class FailingSource : public ByteSource {
 public:
  size_t Read(char* buffer, size_t) override {
    if (calls_++ == 0) { buffer[0] = 'a'; return 1; }
    throw Error("I/O error 23");
  }
  int calls_ = 0;
};

TEST(LineReader, PassesReadErrorsOn) {
  FailingSource source;
  LineReader reader(source, 16);
  std::string_view line;
  EXPECT_THROW(reader.Next(line), Error);
}

}  // namespace
