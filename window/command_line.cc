/*
 * Splits a raw command line into parts at spaces and control characters, with quotes keeping a
 * part together, and words the message for a script that is not found.
 */
#include "command_line.h"

namespace {

bool IsSeparator(unsigned char c) { return c >= 1 && c <= 32; }

// Reads the part that starts at pos, leaving pos after it.
std::string NextPart(std::string_view raw, size_t& pos) {
  // Reads as zero past the end, which stops each loop below and lets pos + 1 be looked at freely.
  auto at = [&](size_t i) -> unsigned char { return i < raw.size() ? static_cast<unsigned char>(raw[i]) : 0; };
  for (;;) {
    while (IsSeparator(at(pos))) ++pos;
    // Empty quotes before a part are skipped, so an empty part can only mean the end.
    if (at(pos) == '"' && at(pos + 1) == '"') pos += 2;
    else break;
  }
  std::string part;
  while (at(pos) > 32) {
    // Quotes may open inside a part: a"b c"d gives ab cd.
    if (at(pos) == '"') {
      ++pos;
      while (at(pos) != 0 && at(pos) != '"') part += static_cast<char>(at(pos++));
      if (at(pos) == '"') ++pos;
    } else {
      part += static_cast<char>(at(pos++));
    }
  }
  return part;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view raw) {
  std::vector<std::string> parts;
  size_t pos = 0;
  for (;;) {
    std::string part = NextPart(raw, pos);
    if (part.empty()) return parts;
    parts.push_back(std::move(part));
  }
}

std::string ScriptArgument(std::string_view raw) {
  size_t pos = 0;
  // Drops the first part, the program's name.
  NextPart(raw, pos);
  return NextPart(raw, pos);
}

std::string MissingArgumentText(const std::string& argument, const std::string& shown) {
  return "Script not found: " + argument + (shown.empty() ? " - choose a script." : " - the last script is shown.");
}
