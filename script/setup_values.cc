#include "setup_values.h"

#include <atomic>
#include <functional>
#include <utility>

#include "../lib/ansi.h"

namespace {

size_t KeyHash(std::string_view name) { return std::hash<std::string>{}(IgnoreCaseKey(name)); }

}  // namespace

size_t NameValueList::Find(std::string_view name, size_t key_hash) const {
  // Names with equal keys have equal hashes; the comparison itself decides among the entries of that hash,
  // which are one at most unless two keys share a hash.
  size_t found = kNone;
  auto [first, last] = index_.equal_range(key_hash);
  for (auto it = first; it != last; ++it) {
    const Entry& entry = entries_[it->second];
    if (it->second < found && SameTextIgnoreCase(std::string_view(entry.text).substr(0, entry.name_size), name))
      found = it->second;
  }
  return found;
}

std::string NameValueList::Value(std::string_view name) const {
  const size_t found = Find(name, KeyHash(name));
  if (found == kNone) return {};
  const Entry& entry = entries_[found];
  return entry.text.substr(entry.name_size + 1);
}

std::vector<std::string> NameValueList::Entries() const {
  std::vector<std::string> texts;
  texts.reserve(entries_.size() - removed_);
  for (const Entry& entry : entries_)
    if (!entry.text.empty()) texts.push_back(entry.text);
  return texts;
}

void NameValueList::Touch() {
  static std::atomic<unsigned long long> last{0};
  stamp_ = ++last;
}

void NameValueList::Clear() {
  entries_.clear();
  index_.clear();
  removed_ = 0;
  Touch();
}

void NameValueList::Remove(size_t position) {
  Entry& entry = entries_[position];
  auto [first, last] = index_.equal_range(entry.key_hash);
  for (auto it = first; it != last; ++it)
    if (it->second == position) {
      index_.erase(it);
      break;
    }
  std::string().swap(entry.text);
  ++removed_;
  // A removed entry keeps its place until removed ones are half of the list; then the live ones move up
  // together and the index is made anew from their hashes, so each removal costs a constant on average.
  if (removed_ * 2 < entries_.size()) return;
  std::vector<Entry> live;
  live.reserve(entries_.size() - removed_);
  index_.clear();
  for (Entry& e : entries_) {
    if (e.text.empty()) continue;
    index_.emplace(e.key_hash, live.size());
    live.push_back(std::move(e));
  }
  entries_ = std::move(live);
  removed_ = 0;
}

void NameValueList::SetValue(std::string_view name, std::string_view value) {
  Touch();
  // The name's key is made once here, whatever its length, and only its hash is kept.
  const size_t key_hash = KeyHash(name);
  const size_t found = Find(name, key_hash);
  if (value.empty()) {
    if (found != kNone) Remove(found);
    return;
  }
  std::string text;
  text.reserve(name.size() + 1 + value.size());
  text.append(name).append("=").append(value);
  if (found != kNone) {
    entries_[found].text = std::move(text);
    entries_[found].name_size = name.size();
    return;
  }
  index_.emplace(key_hash, entries_.size());
  entries_.push_back(Entry{std::move(text), name.size(), key_hash});
}
