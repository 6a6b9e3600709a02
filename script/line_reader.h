#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Where a script's bytes come from. Read fills up to size bytes and returns how many it gave, 0 at the
/// end of the input; it raises an Error when the read fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual size_t Read(char* buffer, size_t size) = 0;
};

/// Cuts a byte stream into script lines, streaming through a fixed buffer so that memory stays bounded by
/// the longest line. A line ends at CR; an LF right after that CR belongs to the line end, any other LF is
/// an ordinary byte. Ctrl+Z ends the input. The last line counts without a final CR, and a CR or CR LF at
/// the very end adds no empty line. No byte-order mark is recognised.
class LineReader {
 public:
  explicit LineReader(ByteSource& source, size_t buffer_size = 64 * 1024);

  /// Sets line to the next line and returns true, or returns false at the end of the input. The view
  /// stays valid until the next call.
  bool Next(std::string_view& line);

  /// True when no line is left, so that a caller can act between lines before reading the next one. It
  /// may read ahead into the buffer; a view from Next stays valid only until this call or the next.
  bool AtEnd();

 private:
  bool Fill();

  ByteSource& source_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool ended_ = false;       // the source is exhausted or a Ctrl+Z was met
  bool skip_lf_ = false;     // the previous line ended in CR, so a leading LF is part of that line end
  std::string carry_;        // a line that spans buffer refills
};
