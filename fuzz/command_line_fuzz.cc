// Command-line splitting against a model that toggles a quoted state byte by byte. The input is the raw
// command line.
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "fuzz_check.h"

namespace {

bool IsSeparator(char c) { return c >= 1 && c <= 32; }

// The line ends at a NUL byte. Outside quotes a byte 1..32 ends the current part; a double quote opens or
// closes a quoted stretch and is dropped. A part left empty (such as "" alone) is not counted.
std::vector<std::string> ModelParts(std::string_view raw) {
  raw = raw.substr(0, raw.find('\0'));
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (char c : raw) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string Show(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += "[" + fuzz::Escaped(part, 60) + "]";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> parts = SplitCommandLine(raw);
  const bool has_quote = raw.substr(0, raw.find('\0')).find('"') != std::string_view::npos;

  for (const std::string& part : parts) {
    fuzz::Check(!part.empty(), "no part is empty", raw);
    fuzz::Check(part.find('"') == std::string::npos, "the double quotes are dropped", raw);
    fuzz::Check(part.find('\0') == std::string::npos, "a NUL byte ends the line", raw);
    if (!has_quote) {
      for (char c : part) fuzz::Check(!IsSeparator(c), "without quotes no part holds a separator", raw);
    }
  }
  fuzz::CheckEqual(Show(parts), Show(ModelParts(raw)),
                   "the parts are those of the rules: separators outside quotes split, quotes dropped", raw);
  fuzz::CheckEqual(ScriptArgument(raw), parts.size() > 1 ? parts[1] : std::string(),
                   "the script argument is the part after the program's path", raw);
  return 0;
}
