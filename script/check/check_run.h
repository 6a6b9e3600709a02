#pragma once
// What a check knows of files: a plan run of the script (the runner over a PlanFileSystem, as a dry run
// makes it) on the same disk. The check takes from it, by line, every failure and warning the run would
// meet, what each line would copy, write or leave out, what a prune would take away, and where a stop
// would come; it decides none of these itself.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "../fs/file_system.h"
#include "../run/runner.h"

/// What the run did on one line.
struct RunLineFacts {
  /// A file the line copied, left up to date or wrote (a text file has no source; a text block's files
  /// belong to its "[TextBegin]" line).
  struct Made {
    std::string source;
    std::string target;
  };
  std::vector<const Problem*> problems;  // its failures and warnings, in the order the run met them
  std::vector<Made> made;
  std::vector<std::string> left_out;     // the entries exclude left out (a folder's path ends in "\")
};

/// A plan run of a script, as a check reads it.
class RunFacts {
 public:
  /// Runs the script over a plan of files, which is only read. fallback_folder as for a run.
  RunFacts(FileSystem& files, const std::string& script, const std::string& fallback_folder);

  /// What the run did on line, or null when it did nothing there.
  const RunLineFacts* Line(size_t line) const {
    const auto found = lines_.find(line);
    return found == lines_.end() ? nullptr : &found->second;
  }
  const RunOutcome& Outcome() const { return outcome_; }
  /// The line the run was on when an error stopped it, or 0 when it reached its end (or stopped before any
  /// line, the script unread).
  size_t StopLine() const { return outcome_.stop ? stop_line_ : 0; }
  /// The entries a prune would take away, and the first few of them.
  size_t Removals() const { return removals_; }
  const std::vector<std::string>& FirstRemovals() const { return first_removals_; }
  /// The system's texts the run gives a path too long, and a name the system cannot take.
  const std::string& TooLongText() const { return too_long_text_; }
  const std::string& BadNameText() const { return bad_name_text_; }

 private:
  std::unordered_map<size_t, RunLineFacts> lines_;
  RunOutcome outcome_;
  size_t stop_line_ = 0;
  size_t removals_ = 0;
  std::vector<std::string> first_removals_;
  std::string too_long_text_;
  std::string bad_name_text_;
};
