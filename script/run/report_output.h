#pragma once
// A finished run's report for readers other than the window: the whole report as JSON, and a one-line
// summary.
#include <string>

#include "runner.h"

/// What the JSON report says about the run beside its outcome.
struct ReportContext {
  std::string script;     // as the run was asked to read it (UTF-8)
  bool dry_run = false;   // the run only planned: nothing was changed
  double seconds = 0;     // how long the run took
};

/// The version of the JSON report's format, written as its "format" member; raised when a member changes
/// its meaning or goes away, not when one is added.
inline constexpr int kReportFormat = 1;

/// The report as one JSON object (format in docs/guide/report.md), in UTF-8: the report's own texts are UTF-8
/// already; the script's path and lines, the folders and the stop message, Windows-1252 bytes, are
/// converted. The files of each line are listed only when the run kept them
/// (RunRequest::keep_files).
std::string ReportJson(const ReportContext& context, const RunOutcome& outcome);

/// A JSON string literal of text, which is UTF-8, with '"', '\' and every control character escaped.
std::string JsonString(std::string_view text);

/// "3 files copied, 1 text file, 1234 bytes, 0 failures, 1 warning, 2 passed over, 0.050 s" (the bytes of
/// the files copied and written); for a dry run "dry run: 3 files to copy, 1 text file to write, ...".
std::string SummaryText(const RunReport& report, double seconds, bool dry_run);

/// The summary without its seconds: "3 files copied, 1 text file, 1234 bytes, 0 failures, 1 warning, 2 passed
/// over" (what the window's status line shows after a stop).
std::string CountsText(const RunReport& report, bool dry_run = false);
