#include "setup_values.h"

#include "../lib/ansi.h"

namespace {

// The name of an entry is its text before the first "=".
std::string_view EntryName(const std::string& entry) {
  return std::string_view(entry).substr(0, entry.find('='));
}

}  // namespace

std::vector<std::string>::const_iterator NameValueList::Find(std::string_view name) const {
  std::string wanted(name);
  std::string candidate;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    candidate.assign(EntryName(*it));
    if (SameTextIgnoreCase(candidate, wanted)) return it;
  }
  return entries_.end();
}

std::string NameValueList::Value(std::string_view name) const {
  auto it = Find(name);
  if (it == entries_.end()) return {};
  return it->substr(EntryName(*it).size() + 1);
}

void NameValueList::SetValue(std::string_view name, std::string_view value) {
  auto found = entries_.begin() + (Find(name) - entries_.cbegin());
  if (value.empty()) {
    if (found != entries_.end()) entries_.erase(found);
    return;
  }
  std::string entry;
  entry.reserve(name.size() + 1 + value.size());
  entry.append(name).append("=").append(value);
  if (found != entries_.end()) *found = std::move(entry);
  else entries_.push_back(std::move(entry));
}
