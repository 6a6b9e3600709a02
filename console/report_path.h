#pragma once
// Where lumarixc may write its --report: never over the script, a device, or a file of the run itself.
#include <string>

#include "../script/run/run_report.h"

/// Why the report may not go to path, known before the run: it names the script (by any spelling: case,
/// "." and "..", a short name, another link to the same file) or a device ("aux.json", "NUL", "CONOUT$",
/// "\\.\..."), which takes the bytes and keeps no file. Empty when it may.
std::string ReportPathRefusedBeforeRun(const std::string& report, const std::string& script);

/// The file of the run that path names, as "copied from by line N" or "written by line N" and its path:
/// a source or target of any file the report lists (copied, left up to date, written or failed). Empty
/// when it names none, so that the report may be written there.
std::string ReportPathTakenByRun(const std::string& report, const RunReport& report_of_run);
