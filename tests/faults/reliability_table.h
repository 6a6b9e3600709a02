#pragma once
// The table of docs/reliability.md, made from what the fault tests saw. Each test adds its rows as it
// runs; after a full run (no test filter) the rows are written to the build folder and compared with the
// committed docs/reliability.md, and the run fails when they differ.
#include <string>

namespace faults {

/// Adds a row: the area ("Script", "Targets", "Names", "Registry"), the input tried or fault injected,
/// what the program did and what was kept. Cells are plain text; "|" is escaped when written.
void AddRow(const std::string& area, const std::string& input, const std::string& did, const std::string& kept);

/// Adds a row for a case this machine cannot try, with the reason. Such a row matches the committed row
/// of the same area and input whatever that one says, so the check passes where the case is skipped.
void AddRowNotTried(const std::string& area, const std::string& input, const std::string& reason);

}  // namespace faults
