#include "script_walker.h"

ScriptWalker::ScriptWalker(FileSystem& files, std::string path, Watch watch, LongLineSection long_line_section)
    : files_(files),
      path_(std::move(path)),
      file_(files_.OpenScript(path_)),
      ahead_(*file_),
      early_reading_(ahead_.ReadingAhead(kReadingLookAhead)),
      watched_(ahead_, std::move(watch)),
      long_line_section_(std::move(long_line_section)),
      // A long line that can do nothing (a comment, or an ignored line) is passed over, not gathered.
      reader_(watched_, 64 * 1024, [this](std::string_view head) {
        if (number_ == 0 && head.substr(0, kByteOrderMark.size()) == kByteOrderMark)
          head.remove_prefix(kByteOrderMark.size());
        return LongLineMatters(head, long_line_section_ ? long_line_section_() : section_);
      }) {}

ScriptEncoding ScriptWalker::WholeReading() {
  return ahead_.WholeReading([this] { return files_.OpenScript(path_); });
}

WalkedLine ScriptWalker::Next() {
  WalkedLine line;
  reader_.Next(line.text);
  line.number = ++number_;
  // The byte-order mark is not part of the first line; it makes the script UTF-8.
  if (number_ == 1 && line.text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    line.text.remove_prefix(kByteOrderMark.size());
    has_mark_ = true;
  }
  line.kind = ClassifyLine(line.text);
  section_ = SectionAfter(line.kind, section_);
  line.section = section_;
  return line;
}

void ScriptWalker::ReadRest(const std::function<bool()>& more) {
  char buffer[4096];
  while (more() && watched_.Read(buffer, sizeof buffer) != 0) {}
}
