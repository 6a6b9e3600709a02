#pragma once
#include <string>
#include <string_view>
#include <vector>

/// An ordered list of name=value texts. A name is looked up ignoring case under the user's locale and the
/// first match wins; an absent name has the empty value. Setting the empty value removes the entry, so
/// each name, ignoring case, has at most one entry.
class NameValueList {
 public:
  std::string Value(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);
  void Clear() { entries_.clear(); }
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string>::const_iterator Find(std::string_view name) const;

  std::vector<std::string> entries_;
};
