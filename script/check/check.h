#pragma once
// Checking a copy script before it runs. What the script does to files is taken from a plan run of it (the
// runner over a PlanFileSystem, as a dry run makes it): every line the run would fail is an error with the
// run's reason, and nothing the run would do is one. The script's text is then read once more with the run's
// reader, each line classified as a run classifies it and as its author probably meant it; a list of rules,
// each shown every line in turn, turns what was read into findings: one per trap, with its line and a fix.
// The file system is only read, never written.
#include <cstddef>
#include <string>
#include <vector>

#include "../fs/file_system.h"
#include "../format/script_reading.h"
#include "../format/setup_values.h"

/// One finding: the line it belongs to (1 for the whole script), how much it matters, what the line does
/// and how to fix it.
struct Finding {
  /// kError: the line will fail or do nothing; kWarning: it runs, but probably not as meant; kNote: worth
  /// knowing.
  enum class Level { kError, kWarning, kNote };
  size_t line = 0;
  Level level = Level::kNote;
  std::string what;
  std::string fix;

  /// "error: WHAT - FIX", "warning: ..." or "note: ...".
  std::string Text() const;
};

/// What to check: the script (its path in UTF-8), and the destination folder used when the script names none.
struct CheckRequest {
  std::string script;
  std::string fallback_folder;
};

/// What a check found: the findings, ordered by line, and the reading the script got, as a run gives it.
/// Every text of a finding is UTF-8, the script's own text too, whatever its reading.
struct CheckResult {
  std::vector<Finding> findings;
  ScriptEncoding encoding = ScriptEncoding::kCodePage;
};

/// Checks the script. Raises an Error with the run's message when the script cannot be read.
CheckResult CheckScript(FileSystem& files, const CheckRequest& request);

/// True when a finding is an error or a warning: the script needs a look before it runs.
bool NeedsAttention(const std::vector<Finding>& findings);

/// "1 error, 2 warnings, 0 notes".
std::string FindingCount(const std::vector<Finding>& findings);
