#pragma once
// What the rules of a check share (check_rules*.cc): how a finding shows a name or path, and a rule that
// looks at each line for itself. The rules stand in three rooms: the script's text (line ends, encoding,
// headers, sections, Setup), Copy lines (fields, sources, targets, trees, exclude) and what comes at the end
// of a block or of the run (text blocks, prune).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../lib/utf8.h"
#include "check_script.h"

/// A name, path or text of the script as a finding shows it: whole, unless it is longer than any path, then
/// shortened in its middle (ShownName).
inline std::string Shown(std::string_view text) { return ShownName(text); }

/// The same in quotes. Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&,
/// which inserts in front.
inline std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += Shown(text);
  quoted += '"';
  return quoted;
}

/// folder + name (UTF-8) as a finding shows it, each part shown as a name is.
inline std::string ShownPath(std::string_view folder, std::string_view name) { return Shown(folder) + Shown(name); }

inline std::string_view FileNamePart(std::string_view path) { return path.substr(Utf8FolderPart(path).size()); }

/// A line that a run takes as a Copy line, read as meant.
inline bool IsCopyLine(const CheckedLine& line) { return line.section == Section::kCopy && line.IsContent(); }

/// A rule that looks at each line for itself, and keeps nothing.
class LineRule : public CheckRule {
 public:
  using Look_ = void (*)(const CheckedScript& script, const CheckedLine& line, Findings& findings);
  LineRule(const char* trap, Look_ look) : CheckRule(trap, false), look_(look) {}
  void Look(const CheckedScript& script, const CheckedLine& line, Findings& findings) override {
    look_(script, line, findings);
  }

 private:
  Look_ look_;
};

using CheckRules = std::vector<std::unique_ptr<CheckRule>>;
/// Each room's rules, in the order their findings on one line are listed, added to rules.
void AddTextRules(CheckRules& rules);   // check_rules_text.cc
void AddCopyRules(CheckRules& rules);   // check_rules_copy.cc
void AddBlockRules(CheckRules& rules);  // check_rules_blocks.cc
