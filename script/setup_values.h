#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// An ordered list of name=value texts. A name is looked up ignoring case under the user's locale and the
/// first match wins; an absent name has the empty value. Setting the empty value removes the entry, so
/// each name, ignoring case, has at most one entry. Looking up and setting cost the same however long the
/// list is: the entries are indexed by a key of their names that is equal exactly when the names are.
class NameValueList {
 public:
  std::string Value(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);
  void Clear();
  /// The entries in their order, each as its text name=value.
  std::vector<std::string> Entries() const;
  /// A stamp, new at every call that may change a list (unique across all lists; a copy keeps it), so that
  /// two equal stamps mean equal contents and a reader can tell that nothing has changed since.
  unsigned long long Stamp() const { return stamp_; }

 private:
  struct Entry {
    std::string text;  // name=value; empty once the entry is removed (a live entry holds at least the "=")
    size_t name_size = 0;
    size_t key_hash = 0;  // the hash of IgnoreCaseKey(name)
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  /// The position of the first live entry whose name equals name ignoring case, or kNone.
  size_t Find(std::string_view name, size_t key_hash) const;
  void Remove(size_t position);
  void Touch();

  std::vector<Entry> entries_;  // in order, removed entries included until the next compaction
  std::unordered_multimap<size_t, size_t> index_;  // key hash -> position of a live entry
  size_t removed_ = 0;
  unsigned long long stamp_ = 0;  // 0: the empty list as made
};
