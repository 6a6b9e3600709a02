#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "../fs/byte_source.h"


/// Cuts a byte stream into script lines, streaming through a buffer that grows only to hold the longest
/// line, and is given back once that line is done: a long line costs its length while it is read and used,
/// not for the rest of the script. A line ends at CR; an LF right after that CR belongs to the line end, any other LF is an ordinary
/// byte. Ctrl+Z ends the input. The last line counts without a final CR, and a CR or CR LF at the very end
/// adds no empty line. No byte-order mark is recognised.
class LineReader {
 public:
  /// Decides, from the first bytes of a line that has outgrown the buffer, whether the caller needs the
  /// whole line. When it says no, the reader passes over the rest of the line without keeping it, and Next
  /// gives those first bytes (at least the buffer's starting size) as the line.
  using WantWholeLine = std::function<bool(std::string_view head)>;

  explicit LineReader(ByteSource& source, size_t buffer_size = 64 * 1024, WantWholeLine want_whole = nullptr);

  /// Sets line to the next line and returns true, or returns false at the end of the input. The view
  /// stays valid until the next call.
  bool Next(std::string_view& line);

  /// True when no line is left, so that a caller can act between lines before reading the next one. It
  /// may read ahead into the buffer; a view from Next stays valid only until this call or the next.
  bool AtEnd() {
    // Between lines of a buffer the answer is at hand; only a refill or a pending LF needs more.
    if (pos_ < end_ && !skip_lf_ && buffer_[pos_] != '\x1a') return false;
    return AtEndAfterRefill();
  }

 private:
  bool Fill();
  bool AtEndAfterRefill();
  size_t ReadMore();
  bool SkipRestOfLine(std::string_view& line);

  void ShrinkAfterLongLine();

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;  // not zero-filled: a grown buffer touches only the memory read into
  size_t size_;                     // the buffer's size
  const size_t starting_size_;      // its size before any line made it grow
  WantWholeLine want_whole_;
  size_t pos_ = 0;           // start of the next line in the buffer
  size_t end_ = 0;           // end of the bytes read into the buffer
  bool ended_ = false;       // the source is exhausted or a Ctrl+Z was met
  bool skip_lf_ = false;     // the previous line ended in CR at the buffer's end: a leading LF is its line end
  std::string head_;         // the first bytes of a line passed over
};
