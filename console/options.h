#pragma once
// The console program's command line: lumarixc [OPTIONS] SCRIPT [FOLDER]. Options stand in any order
// before SCRIPT; "--" ends them, for a script whose name begins with "-". Each option is one entry of the
// table in options.cc, which also writes the help text.
#include <optional>
#include <string>
#include <vector>

struct ConsoleOptions {
  bool dry_run = false;               // -n, --dry-run
  std::optional<std::string> report;  // --report FILE
  bool summary = false;               // --summary
  bool no_progress = false;           // --no-progress
  bool check = false;                 // --check
  bool help = false;                  // --help
  bool version = false;               // --version
  std::string script;
  std::string folder;  // empty when not given
};

/// Reads the arguments after the program's name. Returns false with the reason in error for a usage
/// error: an unknown option, an option without its value, no SCRIPT, an argument after FOLDER, or an
/// option after SCRIPT. --help and --version need no SCRIPT.
bool ParseOptions(const std::vector<std::string>& args, ConsoleOptions& options, std::string& error);

/// "usage: lumarixc [OPTIONS] SCRIPT [FOLDER]".
std::string UsageLine();

/// The usage line, what the program does, each option, and the exit codes, each line ended by CR LF.
std::string HelpText();
