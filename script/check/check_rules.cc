// The traps a check looks for, one rule each, in three rooms (check_rules.h). A new trap is one rule and one
// entry in its room's list. A rule sees each line once, in order, and keeps only what it needs of it.
#include "check_rules.h"

std::vector<std::unique_ptr<CheckRule>> MakeCheckRules() {
  CheckRules rules;
  AddTextRules(rules);
  AddCopyRules(rules);
  AddBlockRules(rules);
  return rules;
}
