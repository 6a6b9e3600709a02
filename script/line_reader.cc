#include "line_reader.h"

#include <cstring>

namespace {
constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kCtrlZ = '\x1a';
}  // namespace

LineReader::LineReader(ByteSource& source, size_t buffer_size) : source_(source), buffer_(buffer_size ? buffer_size : 1) {}

bool LineReader::Fill() {
  if (ended_) return false;
  pos_ = 0;
  end_ = source_.Read(buffer_.data(), buffer_.size());
  if (end_ == 0) ended_ = true;
  return end_ != 0;
}

bool LineReader::Next(std::string_view& line) {
  carry_.clear();
  bool started = false;  // some byte of this line (or its ending CR) has been seen
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      line = carry_;
      return started;
    }
    if (skip_lf_) {
      skip_lf_ = false;
      if (buffer_[pos_] == kLF && ++pos_ == end_) continue;
    }
    const char* begin = buffer_.data() + pos_;
    size_t available = end_ - pos_;
    const char* cr = static_cast<const char*>(std::memchr(begin, kCR, available));
    size_t length = cr ? static_cast<size_t>(cr - begin) : available;
    if (const char* z = static_cast<const char*>(std::memchr(begin, kCtrlZ, length))) {
      // Ctrl+Z: the text before it is the last line, and nothing after it is read.
      length = static_cast<size_t>(z - begin);
      ended_ = true;
      pos_ = end_ = 0;
      started = started || length != 0;
      if (carry_.empty()) line = std::string_view(begin, length);
      else line = carry_.append(begin, length);
      return started;
    }
    if (cr) {
      pos_ += length + 1;
      skip_lf_ = true;
      if (carry_.empty()) line = std::string_view(begin, length);
      else line = carry_.append(begin, length);
      return true;
    }
    carry_.append(begin, length);
    started = started || length != 0;
    pos_ = end_;
  }
}

bool LineReader::AtEnd() {
  for (;;) {
    if (pos_ == end_ && !Fill()) return true;
    if (skip_lf_) {
      skip_lf_ = false;
      if (buffer_[pos_] == kLF) {
        ++pos_;
        continue;
      }
    }
    if (buffer_[pos_] == kCtrlZ) {
      // A Ctrl+Z at the start of a line ends the input with no further line.
      ended_ = true;
      pos_ = end_ = 0;
      return true;
    }
    return false;
  }
}
