#pragma once
// The one walk through a script's lines that a run and a check share: the script opened, its first bytes
// read ahead for its reading, then line after line with its number and section. A change to how a script
// is read is made here once.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../fs/file_system.h"
#include "line_reader.h"
#include "script_line.h"
#include "script_reading.h"

/// One line of a script as the walk gives it.
struct WalkedLine {
  size_t number = 0;      // from 1
  std::string_view text;  // without its line end; line 1 without the byte-order mark
  LineKind kind = LineKind::Other;
  Section section = Section::kNone;  // the section the line stands in, as a run takes it (a header: the one it opens)
};

class ScriptWalker {
 public:
  /// What the walk hands on: each piece of the bytes as the line reader takes them.
  using Watch = std::function<void(std::string_view bytes)>;
  /// The section by which a line too long for the reader's buffer is judged (LongLineMatters); by default
  /// the section of the walk.
  using LongLineSection = std::function<Section()>;

  /// Opens the script through files, raising the error a run gives when it cannot (ReadErrorMessage), and
  /// reads its first kReadingLookAhead bytes ahead for its reading.
  ScriptWalker(FileSystem& files, std::string path, Watch watch = nullptr, LongLineSection long_line_section = nullptr);
  ScriptWalker(const ScriptWalker&) = delete;
  ScriptWalker& operator=(const ScriptWalker&) = delete;

  /// The reading when the bytes read ahead settle it (the mark, a byte that is not UTF-8, a Ctrl+Z, or the
  /// whole script), before any line is given; else nothing.
  const std::optional<ScriptEncoding>& EarlyReading() const { return early_reading_; }
  /// The reading of the whole script, wherever the walk stands (LookAheadSource::WholeReading).
  ScriptEncoding WholeReading();
  /// Every byte the walk has given so far is ASCII.
  bool GaveOnlyAscii() const { return ahead_.GaveOnlyAscii(); }
  /// Line 1 began with the byte-order mark (known once line 1 is given).
  bool HasMark() const { return has_mark_; }

  /// True when no line is left. It may read ahead; a line given before is valid only until this call.
  bool AtEnd() { return reader_.AtEnd(); }
  /// The next line; call only when AtEnd() is false. Valid until the next call of AtEnd or Next.
  WalkedLine Next();
  /// Reads on past the last line, handing the bytes to the watch, while more() says so and input is left.
  void ReadRest(const std::function<bool()>& more);

 private:
  // Hands each piece the reader takes to the watch.
  class Watched : public ByteSource {
   public:
    Watched(ByteSource& inner, Watch watch) : inner_(inner), watch_(std::move(watch)) {}
    size_t Read(char* buffer, size_t size) override {
      const size_t got = inner_.Read(buffer, size);
      if (watch_) watch_(std::string_view(buffer, got));
      return got;
    }
    bool CanReadAgain() const override { return inner_.CanReadAgain(); }

   private:
    ByteSource& inner_;
    Watch watch_;
  };

  FileSystem& files_;
  std::string path_;
  std::unique_ptr<ByteSource> file_;
  LookAheadSource ahead_;
  std::optional<ScriptEncoding> early_reading_;
  Watched watched_;
  LongLineSection long_line_section_;
  size_t number_ = 0;
  Section section_ = Section::kNone;
  bool has_mark_ = false;
  LineReader reader_;
};
