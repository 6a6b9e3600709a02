#include "options.h"

namespace {

struct Option {
  const char* short_name;  // "-n", or nullptr
  const char* long_name;   // "--dry-run"
  const char* value_name;  // "FILE" for an option that takes a value, else nullptr
  const char* help;
  void (*set)(ConsoleOptions& options, const std::string& value);
};

const Option kOptions[] = {
    {"-n", "--dry-run", nullptr,
     "run the script against a plan: print each copy, folder and text file it would make as "
     "SCRIPT(LINE): ..., report what would fail, and change nothing",
     [](ConsoleOptions& o, const std::string&) { o.dry_run = true; }},
    {nullptr, "--report", "FILE", "write the whole report as JSON (UTF-8) to FILE, whatever the outcome",
     [](ConsoleOptions& o, const std::string& value) { o.report = value; }},
    {nullptr, "--summary", nullptr,
     "end with one line on standard error: files copied, text files, up to date (with update), excluded "
     "(with exclude), removed (with prune), bytes, failures, warnings, passed over, seconds; a dry run says "
     "files to copy, text files to write and to remove",
     [](ConsoleOptions& o, const std::string&) { o.summary = true; }},
    {nullptr, "--no-progress", nullptr,
     "no live line of progress below the status lines (shown only while standard error is a console window)",
     [](ConsoleOptions& o, const std::string&) { o.no_progress = true; }},
    {nullptr, "--check", nullptr,
     "check the script line by line instead of running it: each trap it finds as SCRIPT(LINE): "
     "error|warning|note: WHAT - FIX on standard output; nothing is written",
     [](ConsoleOptions& o, const std::string&) { o.check = true; }},
    {nullptr, "--help", nullptr, "show this text", [](ConsoleOptions& o, const std::string&) { o.help = true; }},
    {nullptr, "--version", nullptr, "show the version",
     [](ConsoleOptions& o, const std::string&) { o.version = true; }},
};

constexpr char kLineEnd[] = "\r\n";

const Option* FindOption(const std::string& name) {
  for (const Option& option : kOptions)
    if ((option.short_name && name == option.short_name) || name == option.long_name) return &option;
  return nullptr;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, ConsoleOptions& options, std::string& error) {
  std::vector<std::string> positional;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool looks_like_option = !options_ended && arg.size() > 1 && arg[0] == '-';
    if (!looks_like_option) {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (!positional.empty()) {
      // Taken as FOLDER, a mistyped option would send the run somewhere unwanted.
      error = "option " + arg + " after SCRIPT; options go before it";
      return false;
    }
    // "--report=FILE" is "--report FILE".
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const Option* option = FindOption(name);
    if (!option) {
      error = "unknown option " + name;
      return false;
    }
    std::string value;
    if (option->value_name) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option " + name + " needs " + option->value_name;
        return false;
      }
      if (value.empty()) {
        error = "option " + name + " needs " + option->value_name;
        return false;
      }
    } else if (equals != std::string::npos) {
      error = "option " + name + " takes no value";
      return false;
    }
    option->set(options, value);
  }
  if (options.help || options.version) return true;
  // A check runs nothing: there is no run to report, plan or sum up.
  if (options.check && (options.dry_run || options.report || options.summary)) {
    error = std::string("--check runs nothing; it takes no ") +
            (options.dry_run ? "--dry-run" : options.report ? "--report" : "--summary");
    return false;
  }
  if (positional.empty()) {
    error = "no SCRIPT";
    return false;
  }
  if (positional.size() > 2) {
    error = "too many arguments";
    return false;
  }
  options.script = positional[0];
  if (positional.size() == 2) options.folder = positional[1];
  return true;
}

std::string UsageLine() { return "usage: lumarixc [OPTIONS] SCRIPT [FOLDER]"; }

std::string HelpText() {
  std::string text = UsageLine() + kLineEnd + kLineEnd +
                     "Runs the copy script SCRIPT without a window. FOLDER is the destination when the script "
                     "names none." + kLineEnd +
                     "Each file is printed on standard output as it is handled; failures and warnings follow on "
                     "standard error as SCRIPT(LINE): error|warning: ..." + kLineEnd + kLineEnd + "Options:" +
                     kLineEnd;
  // Each row: the names in a column of their own, then what the option does.
  auto row = [](std::string names, const char* help) {
    names.insert(0, "  ");
    names.resize(names.size() < 22 ? 22 : names.size() + 1, ' ');
    return names + help + kLineEnd;
  };
  for (const Option& option : kOptions) {
    std::string names;
    if (option.short_name) names += std::string(option.short_name) + ", ";
    names += option.long_name;
    if (option.value_name) names += std::string(" ") + option.value_name;
    text += row(names, option.help);
  }
  text += row("--", "end of options, for a SCRIPT whose name begins with -") + kLineEnd + "Exit codes:" + kLineEnd +
          "  0   done" + kLineEnd +
          "  1   stopped by an error (the script cannot be read, a text file cannot be written) or by Ctrl+C, "
          "or done but the report could not be written" + kLineEnd +
          "  2   wrong arguments" + kLineEnd +
          "  3   done, but some file or folder could not be made (whether the report was written or not)" +
          kLineEnd +
          "  4   --check found an error or a warning" + kLineEnd +
          "  70  internal error" + kLineEnd;
  return text;
}
