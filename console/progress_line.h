#pragma once
// The console program's live line: on a console window, one line below the status lines that tells how
// far the run has come (files and bytes done of the total, the rate, a big copy's percentage). It is
// rewritten in place at most ten times a second and cleared before any other text is written, and at the
// end. Only for a console window: a pipe or a file never gets it.
#include <windows.h>

#include <string>

#include "../script/run/run_progress.h"

class ProgressLine {
 public:
  /// The line on the console window `console` (standard error), timed from now.
  explicit ProgressLine(HANDLE console);

  /// True when the line was last drawn a tenth of a second ago or more (or never).
  bool Due() const;
  /// Draws the line for `progress` in place of the one before, cut to the window's width.
  void Draw(const RunProgress& progress);
  /// Takes the line off the screen, the cursor back at its start; nothing when none is shown.
  void Clear();

 private:
  void Write(const std::wstring& text) const;

  HANDLE console_;
  ULONGLONG start_;
  ULONGLONG last_ = 0;
  bool drawn_ = false;
  size_t shown_ = 0;  // characters of the line on the screen
};
