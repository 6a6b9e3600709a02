#pragma once
// The console program's standard output and error. Its texts are UTF-8 inside; at the handle they become
// what the other end reads: a console window gets them as UTF-16 through WriteConsoleW, so that every name
// shows as written; a pipe or a file gets bytes in the script's reading, UTF-8 for a script read as UTF-8 and
// the code page for a script read in the code page, byte for byte what the program wrote before it read
// scripts as UTF-8 (so that the tools that read its output keep working).
#include <windows.h>

#include <string>

#include "../script/run/runner.h"

/// The bytes that stand for UTF-8 text in a pipe or file after a script of that reading: the text itself
/// for UTF-8; in the code page (Utf8ToAnsi: a character it lacks as "?") otherwise.
std::string OutputBytes(const std::string& text, ScriptEncoding encoding);

/// text on one line, whatever bytes a name in it holds: a line end or other control byte shows as "?".
std::string OneLine(std::string text);

/// One standard handle. Texts written before a script's reading is known (wrong arguments, --help) go in
/// the code page, as a script read in the code page would have them.
class ConsoleStream {
 public:
  /// Whether the handle is a console window is asked once, here (GetConsoleMode).
  explicit ConsoleStream(HANDLE handle);

  bool IsConsole() const { return console_; }
  void SetEncoding(ScriptEncoding encoding) { encoding_ = encoding; }
  ScriptEncoding Encoding() const { return encoding_; }

  /// Writes UTF-8 text whole. A failed write (a closed pipe, say) is not the program's concern.
  void Write(const std::string& text) const;

 private:
  HANDLE handle_;
  bool console_;
  ScriptEncoding encoding_ = ScriptEncoding::kCodePage;
};
