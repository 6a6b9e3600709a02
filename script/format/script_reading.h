#pragma once
// Which reading a script gets, from its bytes: UTF-8 when it begins with the UTF-8 byte-order mark, or when
// its bytes are all well-formed UTF-8 and at least one lies outside ASCII; else the code page
// (Windows-1252). Text in Windows-1252 with accented letters is not UTF-8, so such a script is read in the
// code page. The script's bytes end at its first Ctrl+Z, as its lines do.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../../lib/utf8.h"
#include "line_reader.h"

/// How a script's bytes are read: in the code page (Windows-1252), or as UTF-8.
enum class ScriptEncoding { kCodePage, kUtf8 };

/// The UTF-8 byte-order mark, which is not part of a script's first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// How many of a script's first bytes are read before its first line, for its reading: a script of at
/// most this many bytes has its reading before its first line runs.
inline constexpr size_t kReadingLookAhead = 64 * 1024;

/// Gathers the reading of a script from its bytes, given piece by piece in order.
class ReadingScan {
 public:
  /// Looks at the next bytes of the file; what follows the first Ctrl+Z is not looked at.
  void Add(std::string_view bytes);
  /// The reading of the bytes added so far, taken as the whole script.
  ScriptEncoding Reading() const;
  /// True when no byte still to come can change the reading: the mark, a byte that is not UTF-8, or the
  /// Ctrl+Z has been met.
  bool Settled() const { return HasMark() || !utf8_.NothingWrong() || ended_; }
  bool HasMark() const { return first_.size() == kByteOrderMark.size() && first_ == kByteOrderMark; }

 private:
  Utf8Check utf8_;
  std::string first_;   // the first bytes of the file, up to the length of the mark
  bool ended_ = false;  // a Ctrl+Z has been met
};

/// The reading of a script's whole bytes.
ScriptEncoding ReadingOf(std::string_view bytes);

/// The reading of the script source gives, read until its reading is settled or its end.
ScriptEncoding ReadingOf(ByteSource& source);

/// Holds the first bytes of a source ahead of its reader, so that the reading of a script that fits in
/// them is known before its first line runs. Reads give those bytes first, then read on from the source.
/// A read that fails while reading ahead fails again for the reader only once it has had the bytes before
/// it, so that the lines before the failure still run. It also notes, as the bytes pass, whether any of
/// them lies outside ASCII: a long script of ASCII alone needs no second look for its reading.
class LookAheadSource : public ByteSource {
 public:
  explicit LookAheadSource(ByteSource& source) : source_(source) {}
  /// Reads up to limit bytes ahead; true when they are all the input there is (its end, or a read that
  /// failed, came within them).
  bool ReadAhead(size_t limit);
  /// Reads up to limit bytes ahead and gives the script's reading when those bytes settle it (the mark, a
  /// byte that is not UTF-8, a Ctrl+Z) or are the whole input; else nothing: the reading needs the rest.
  std::optional<ScriptEncoding> ReadingAhead(size_t limit);
  /// The bytes read ahead and not yet given.
  std::string_view Ahead() const { return std::string_view(ahead_).substr(given_); }
  size_t Read(char* buffer, size_t size) override;
  bool CanReadAgain() const override { return source_.CanReadAgain(); }
  /// True when every byte given so far is ASCII.
  bool GaveOnlyAscii() const { return !gave_beyond_ascii_; }
  /// The reading of the whole script, wherever its reader stands. A source that can be read again is
  /// opened anew by reopen and looked at from its start, so that no more of it is held; when the bytes
  /// given so far were all ASCII (no mark among them; up to a Ctrl+Z, nothing after it counts), from where
  /// this one stands, so that a long script of ASCII is not read twice. One that gives its bytes once (a
  /// pipe) is read further ahead, and those bytes held for the reader, until the bytes given and held
  /// settle the reading or the input ends.
  ScriptEncoding WholeReading(const std::function<std::unique_ptr<ByteSource>()>& reopen);

 private:
  ByteSource& source_;
  std::string ahead_;
  size_t given_ = 0;
  bool ended_ = false;
  std::optional<std::string> failure_;  // the message of a read that failed while reading ahead
  bool gave_beyond_ascii_ = false;
  bool gave_ctrl_z_ = false;  // a Ctrl+Z was among the bytes given
  size_t taken_ = 0;          // the bytes read from the source so far, given or held ahead
  ReadingScan given_scan_;    // the bytes given so far
};
