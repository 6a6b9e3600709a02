#include "line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define LUMARIX_SSE2 1
#endif

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kCtrlZ = '\x1a';

// The first CR or Ctrl+Z in [p, end), or end: the two bytes that stop a line, found in one pass. Not two
// memchr calls: they read every byte twice, and under Wine msvcrt's memchr looks at one byte at a time.
const char* FindLineStop(const char* p, const char* end) {
#ifdef LUMARIX_SSE2
  const __m128i cr = _mm_set1_epi8(kCR);
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, ctrl_z))));
    if (hits) return p + std::countr_zero(hits);
    p += 16;
  }
#endif
  for (; p < end; ++p)
    if (*p == kCR || *p == kCtrlZ) return p;
  return end;
}

}  // namespace

LineReader::LineReader(ByteSource& source, size_t buffer_size, WantWholeLine want_whole)
    : source_(source),
      buffer_(new char[buffer_size ? buffer_size : 1]),
      size_(buffer_size ? buffer_size : 1),
      starting_size_(size_),
      want_whole_(std::move(want_whole)) {}

bool LineReader::Fill() {
  if (ended_) return false;
  if (size_ != starting_size_) {  // nothing is kept: a grown buffer is given back
    buffer_.reset(new char[starting_size_]);
    size_ = starting_size_;
  }
  pos_ = 0;
  end_ = source_.Read(buffer_.get(), size_);
  if (end_ == 0) ended_ = true;
  return end_ != 0;
}

// Keeps the unfinished line [pos_, end_) and reads more after it: the line moves to the front of the
// buffer, or of a buffer eight times the size when the line fills this one. Returns how many bytes came; 0
// at the end. A grown buffer is touched only as far as bytes are read into it, so its room to spare costs
// no memory in use, while each growth copies the line again: growing eightfold, a line of 100 MB is copied
// 37 MB over, where doubling copied it 128 MB over (each copy first touching fresh pages, which costs more
// than reading the bytes).
size_t LineReader::ReadMore() {
  if (ended_) return 0;
  const size_t kept = end_ - pos_;
  if (pos_ == 0 && end_ == size_) {
    constexpr size_t kGrowth = 8;
    std::unique_ptr<char[]> grown(new char[size_ * kGrowth]);
    std::memcpy(grown.get(), buffer_.get(), kept);
    buffer_ = std::move(grown);
    size_ *= kGrowth;
  } else if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
  }
  pos_ = 0;
  end_ = kept;
  // No more than the starting size at a time, so that a grown buffer holds little beyond the long line, and
  // is given back soon after it (ShrinkAfterLongLine).
  size_t got = source_.Read(buffer_.get() + end_, std::min(size_ - end_, starting_size_));
  if (got == 0) ended_ = true;
  end_ += got;
  return got;
}

// Once the line that made the buffer grow is done, the bytes after it move to a buffer of the starting size
// as soon as they fit in one, and the grown buffer is given back.
void LineReader::ShrinkAfterLongLine() {
  if (size_ == starting_size_ || end_ - pos_ > starting_size_) return;
  std::unique_ptr<char[]> small(new char[starting_size_]);
  std::memcpy(small.get(), buffer_.get() + pos_, end_ - pos_);
  buffer_ = std::move(small);
  size_ = starting_size_;
  end_ -= pos_;
  pos_ = 0;
}

bool LineReader::Next(std::string_view& line) {
  ShrinkAfterLongLine();
  if (pos_ == end_ && !Fill()) return false;
  if (skip_lf_) {
    skip_lf_ = false;
    if (buffer_[pos_] == kLF && ++pos_ == end_ && !Fill()) return false;
  }
  size_t scanned = pos_;  // the bytes of the line before this offset hold no CR and no Ctrl+Z
  bool asked = false;     // whether the caller has been asked if it wants this long line whole
  for (;;) {
    const char* data = buffer_.get();
    const char* stop = FindLineStop(data + scanned, data + end_);
    if (stop != data + end_) {
      const size_t at = static_cast<size_t>(stop - data);
      line = std::string_view(data + pos_, at - pos_);
      if (*stop == kCtrlZ) {
        // The text before the Ctrl+Z is the last line, and nothing after it is read.
        ended_ = true;
        pos_ = end_;
        return !line.empty();
      }
      pos_ = at + 1;
      if (pos_ < end_) {
        if (data[pos_] == kLF) ++pos_;
      } else {
        skip_lf_ = true;
      }
      return true;
    }
    if (!asked && pos_ == 0 && end_ == size_ && want_whole_) {
      asked = true;
      if (!want_whole_(std::string_view(data, end_))) return SkipRestOfLine(line);
    }
    scanned = end_ - pos_;  // offset within the line, which ReadMore moves to the front
    if (ReadMore() == 0) {
      line = std::string_view(buffer_.get() + pos_, end_ - pos_);
      pos_ = end_;
      return !line.empty();
    }
  }
}

// The buffer holds the first bytes of a line that the caller does not need whole: keep those bytes as the
// line and read on, keeping nothing, to the line's end.
bool LineReader::SkipRestOfLine(std::string_view& line) {
  head_.assign(buffer_.get(), end_);
  line = head_;
  for (;;) {
    if (!Fill()) return true;
    const char* data = buffer_.get();
    const char* stop = FindLineStop(data, data + end_);
    if (stop == data + end_) continue;
    if (*stop == kCtrlZ) {
      ended_ = true;
      pos_ = end_;
      return true;
    }
    pos_ = static_cast<size_t>(stop - data) + 1;
    if (pos_ < end_) {
      if (data[pos_] == kLF) ++pos_;
    } else {
      skip_lf_ = true;
    }
    return true;
  }
}

bool LineReader::AtEndAfterRefill() {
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
