// The line reader against a plain model of the script's line rules, fed through chunks of many sizes and
// buffers of many sizes, so that CR, LF and Ctrl+Z land on every kind of chunk and buffer boundary.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "format/line_reader.h"

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kCtrlZ = '\x1a';

// The rules written out one byte at a time: the input ends at the first Ctrl+Z; a CR ends a line and
// takes an LF right after it along; any other LF is an ordinary byte; the text after the last line end
// is a line only when it is not empty.
std::vector<std::string> ModelLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kCR) {
      lines.push_back(line);
      line.clear();
      if (i + 1 < bytes.size() && bytes[i + 1] == kLF) ++i;
    } else {
      line += bytes[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The input up to its first Ctrl+Z with every CR LF folded to CR and one final CR dropped: what the
// lines joined with CR must give back.
std::string Folded(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    if (bytes[i] == kCR && i + 1 < bytes.size() && bytes[i + 1] == kLF) ++i;
  }
  if (!out.empty() && out.back() == kCR) out.pop_back();
  return out;
}

uint32_t Seed(std::string_view bytes) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h | 1;
}

// Hands the input out in chunks of 1 to max_chunk bytes, the sizes drawn from a generator seeded by the
// input. Remembers whether it was asked for more after it had handed out a Ctrl+Z.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(std::string_view bytes, uint32_t seed, size_t max_chunk)
      : bytes_(bytes), state_(seed), max_chunk_(max_chunk) {}

  size_t Read(char* buffer, size_t size) override {
    if (gave_ctrl_z_) read_after_ctrl_z_ = true;
    state_ ^= state_ << 13;  // xorshift32
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    size_t n = std::min({size, bytes_.size() - pos_, 1 + state_ % max_chunk_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    if (std::memchr(buffer, kCtrlZ, n)) gave_ctrl_z_ = true;
    pos_ += n;
    return n;
  }

  bool read_after_ctrl_z_ = false;

 private:
  std::string_view bytes_;
  uint32_t state_;
  size_t max_chunk_;
  size_t pos_ = 0;
  bool gave_ctrl_z_ = false;
};

// What the reader gives when its caller passes over long lines: a line of at least the buffer's size is
// offered to the caller by its first buffer-full of bytes; a declined line comes out as those bytes, and a
// wanted one whole, after which the buffer that grew to hold it is given back: the next long line is
// offered by the same number of bytes.
std::vector<std::string> ModelWithDeclines(const std::vector<std::string>& lines, size_t buffer,
                                           bool (*wanted)(std::string_view)) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.size() < buffer) {
      out.push_back(line);
    } else if (!wanted(std::string_view(line).substr(0, buffer))) {
      out.push_back(line.substr(0, buffer));
    } else {
      out.push_back(line);
    }
  }
  return out;
}

// The caller's choice: lines whose first byte is odd are wanted whole.
bool WantedWhole(std::string_view head) { return static_cast<unsigned char>(head[0]) % 2 == 1; }

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += kCR;
    out += lines[i];
  }
  return out;
}

std::string Show(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "[" + fuzz::Escaped(line, 40) + "]";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> want = ModelLines(input);
  const std::string folded = Folded(input);
  uint32_t seed = Seed(input);

  // Pairs of the reader's buffer size and the largest chunk the source hands out at once.
  static constexpr std::pair<size_t, size_t> kSizes[] = {{1, 1 << 20}, {2, 1 << 20}, {3, 5},     {5, 3},
                                                        {7, 1},       {7, 100},     {64, 5},     {64, 1 << 20},
                                                        {65536, 5},   {65536, 1 << 20}};
  for (auto [buffer, max_chunk] : kSizes) {
    ChunkSource source(input, seed += 0x9E3779B9u, max_chunk);
    LineReader reader(source, buffer);
    std::vector<std::string> got;
    std::string_view line;
    while (reader.Next(line)) {
      fuzz::Check(line.find(kCR) == std::string_view::npos, "a line holds no CR", input);
      fuzz::Check(line.find(kCtrlZ) == std::string_view::npos, "a line holds no Ctrl+Z", input);
      got.emplace_back(line);
      fuzz::Check(got.size() <= size, "no more lines than bytes", input);
    }
    fuzz::Check(!reader.Next(line), "the reader stays at the end once it has reported it", input);
    fuzz::Check(!source.read_after_ctrl_z_, "nothing is read after a Ctrl+Z", input);
    fuzz::CheckEqual(Join(got), folded,
                     "the lines joined with CR give back the input up to Ctrl+Z, CR LF folded, without a final CR",
                     input);
    if (got != want) fuzz::CheckEqual(Show(got), Show(want), "the lines are those of the line rules", input);
  }

  // The same with a caller that declines some long lines: the reader passes over their rest.
  for (auto [buffer, max_chunk] : kSizes) {
    ChunkSource source(input, seed += 0x9E3779B9u, max_chunk);
    LineReader reader(source, buffer, WantedWhole);
    std::vector<std::string> got;
    std::string_view line;
    while (!reader.AtEnd() && reader.Next(line)) got.emplace_back(line);
    fuzz::Check(!source.read_after_ctrl_z_, "nothing is read after a Ctrl+Z, long lines passed over or not", input);
    const std::vector<std::string> want_declined = ModelWithDeclines(want, buffer, WantedWhole);
    if (got != want_declined)
      fuzz::CheckEqual(Show(got), Show(want_declined), "declined long lines come out as their first bytes", input);
  }
  return 0;
}
