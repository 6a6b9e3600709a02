#pragma once
// The progress of a run on the program's task bar button, where the system offers it (ITaskbarList3, from
// Windows 7 on). Reached through COM, loaded only when first used; where it is missing, or refuses, nothing
// is shown and nothing fails.
#include <windows.h>

struct ITaskbarList3;

class TaskbarProgress {
 public:
  TaskbarProgress() = default;
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  /// Shows `fraction` (0 to 1) of the run done on the task bar button of `window`; a negative fraction
  /// shows only that work goes on (while the totals are counted). Asked again with the same thousandth,
  /// it does nothing.
  void Show(HWND window, double fraction);
  /// Takes the progress off the button.
  void Clear(HWND window);
  /// Whether the system gave the task bar list (CoCreateInstance and HrInit succeeded); known after Show.
  bool Available() const { return list_ != nullptr; }

 private:
  /// The task bar list, made at the first call; null when the system has none.
  ITaskbarList3* List();

  bool tried_ = false;
  ITaskbarList3* list_ = nullptr;
  int shown_ = -2;  // the thousandths last shown; -1 the state without a value; -2 nothing shown
};
