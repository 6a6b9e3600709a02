#pragma once
// The state of a run in the window, for its length, whatever the outcome.
class RunningScope {
 public:
  RunningScope(bool& running, bool& stop_wanted, bool& close_wanted) : running_(running) {
    running_ = true;
    stop_wanted = false;
    close_wanted = false;
  }
  ~RunningScope() { running_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& running_;
};
