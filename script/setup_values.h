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
  void Clear();
  const std::vector<std::string>& Entries() const { return entries_; }
  /// A stamp, new at every call that may change a list (unique across all lists; a copy keeps it), so that
  /// two equal stamps mean equal contents and a reader can tell that nothing has changed since.
  unsigned long long Stamp() const { return stamp_; }

 private:
  std::vector<std::string>::const_iterator Find(std::string_view name) const;
  void Touch();

  std::vector<std::string> entries_;
  unsigned long long stamp_ = 0;  // 0: the empty list as made
};
