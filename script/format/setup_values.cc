#include "setup_values.h"

#include <atomic>
#include <functional>
#include <utility>

#include "../../lib/ansi.h"
#include "../../lib/text.h"

namespace {

size_t KeyHash(std::string_view name) {
  // One buffer for the keys, used again line after line; only a key of a very long name is let go.
  thread_local std::string key;
  IgnoreCaseKey(name, key);
  const size_t hash = std::hash<std::string>{}(key);
  if (key.capacity() > 64 * 1024) std::string().swap(key);
  return hash;
}

}  // namespace

size_t NameValueList::Find(std::string_view name, size_t key_hash) const {
  // Names with equal keys have equal hashes; the comparison itself decides among the entries of that hash,
  // which are one at most unless two keys share a hash.
  if (slots_.empty()) return kFree;
  const size_t mask = slots_.size() - 1;
  size_t found = kFree;
  for (size_t i = key_hash & mask; slots_[i].position != kFree; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.key_hash != key_hash || slot.position > found) continue;
    const Entry& entry = entries_[slot.position];
    if (SameTextIgnoreCase(std::string_view(entry.text).substr(0, entry.name_size), name)) found = slot.position;
  }
  return found;
}

void NameValueList::Index(size_t key_hash, size_t position) {
  if (2 * (live_ + 1) > slots_.size()) Reindex(slots_.empty() ? 16 : 2 * slots_.size());
  const size_t mask = slots_.size() - 1;
  size_t i = key_hash & mask;
  while (slots_[i].position != kFree) i = (i + 1) & mask;
  slots_[i] = Slot{key_hash, position};
}

void NameValueList::Unindex(size_t key_hash, size_t position) {
  const size_t mask = slots_.size() - 1;
  size_t i = key_hash & mask;
  while (slots_[i].position != position) i = (i + 1) & mask;
  // The slots after the freed one, up to the next free slot, move back where their probe would miss them.
  for (size_t j = (i + 1) & mask; slots_[j].position != kFree; j = (j + 1) & mask) {
    const size_t home = slots_[j].key_hash & mask;
    const bool reachable = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (reachable) continue;  // its probe starts after the freed slot
    slots_[i] = slots_[j];
    i = j;
  }
  slots_[i] = Slot{};
}

// Builds the index anew over slot_count slots from the entries' stored hashes.
void NameValueList::Reindex(size_t slot_count) {
  slots_.assign(slot_count, Slot{});
  const size_t mask = slot_count - 1;
  for (size_t position = 0; position < entries_.size(); ++position) {
    if (entries_[position].text.empty()) continue;
    size_t i = entries_[position].key_hash & mask;
    while (slots_[i].position != kFree) i = (i + 1) & mask;
    slots_[i] = Slot{entries_[position].key_hash, position};
  }
}

std::string_view NameValueList::ValueView(std::string_view name) const {
  const size_t found = Find(name, KeyHash(name));
  if (found == kFree) return {};
  const Entry& entry = entries_[found];
  return std::string_view(entry.text).substr(entry.name_size + 1);
}

std::vector<std::string> NameValueList::Entries() const {
  std::vector<std::string> texts;
  texts.reserve(live_);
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
  slots_.clear();
  live_ = 0;
  Touch();
}

void NameValueList::Remove(size_t position) {
  Entry& entry = entries_[position];
  Unindex(entry.key_hash, position);
  std::string().swap(entry.text);
  --live_;
  // A removed entry keeps its place until removed ones are half of the list; then the live ones move up
  // together and the index is made anew, so each removal costs a constant on average.
  if (2 * live_ > entries_.size()) return;
  std::vector<Entry> live;
  live.reserve(live_);
  for (Entry& e : entries_)
    if (!e.text.empty()) live.push_back(std::move(e));
  entries_ = std::move(live);
  Reindex(slots_.size());
}

void NameValueList::SetValue(std::string_view name, std::string_view value) {
  Touch();
  // The name's key is made once here, whatever its length, and only its hash is kept.
  const size_t key_hash = KeyHash(name);
  const size_t found = Find(name, key_hash);
  if (value.empty()) {
    if (found != kFree) Remove(found);
    return;
  }
  std::string text;
  text.reserve(name.size() + 1 + value.size());
  text.append(name).append("=").append(value);
  if (found != kFree) {
    entries_[found].text = std::move(text);
    entries_[found].name_size = name.size();
    return;
  }
  Index(key_hash, entries_.size());
  entries_.push_back(Entry{std::move(text), name.size(), key_hash});
  ++live_;
}

std::optional<std::string> WeighedName(std::string_view name) {
  std::string weighed;
  for (char c : name) {
    if (WeighsNothing(static_cast<unsigned char>(c))) continue;
    if (weighed.size() == kLongSetupName) return std::nullopt;
    weighed += c;
  }
  return weighed;
}

namespace {

constexpr char kDefaultDestination[] = "c:\\temp\\lumarix\\";

}  // namespace

std::string FolderPath(std::string_view value) {
  std::string folder;
  folder.reserve(value.size() + 1);
  folder.assign(value);
  for (char& c : folder) c = c == '/' ? '\\' : c;  // every byte written: many at a time
  return AsFolderPath(std::move(folder));
}

FolderValues FolderValuesFromSetup(const NameValueList& setup, const std::string& fallback) {
  FolderValues values;
  values.source = setup.ValueView("Source");
  values.dest = setup.ValueView("Destination");
  if (values.dest.empty()) values.dest = !fallback.empty() ? std::string_view(fallback) : kDefaultDestination;
  return values;
}

RunFolders FoldersFromSetup(const NameValueList& setup, const std::string& fallback) {
  const FolderValues values = FolderValuesFromSetup(setup, fallback);
  return {FolderPath(values.source), FolderPath(values.dest)};
}

bool SwitchedOn(std::string_view value) {
  for (std::string_view on : {"yes", "1", "true"}) {
    if (value.size() != on.size()) continue;
    bool same = true;
    for (size_t i = 0; i < on.size() && same; ++i)
      same = (value[i] >= 'A' && value[i] <= 'Z' ? value[i] | 0x20 : value[i]) == on[i];
    if (same) return true;
  }
  return false;
}

PruneMode PruneModeOf(std::string_view value) {
  if (SwitchedOn(value)) return PruneMode::kRecycle;
  if (value.size() == 6 && AsciiLower(value) == "delete") return PruneMode::kRecycleOrDelete;
  return PruneMode::kOff;
}

std::optional<PruneLimit> PruneLimitOf(std::string_view value) {
  PruneLimit limit;
  if (value.empty()) return limit;
  if (AsciiLower(value) == "all") {
    limit.kind = PruneLimit::Kind::kAll;
    return limit;
  }
  // Up to 18 digits: any count of files fits, and no value overflows.
  if (value.size() > 18) return std::nullopt;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    limit.files = limit.files * 10 + static_cast<size_t>(c - '0');
  }
  limit.kind = PruneLimit::Kind::kFiles;
  return limit;
}

SetupRecord ReadSetup(const NameValueList& list) {
  SetupRecord record;
  record.source = list.ValueView("Source");
  record.destination = list.ValueView("Destination");
  record.explorer = !list.ValueView("explorer").empty();
  record.update = SwitchedOn(list.ValueView("update"));
  record.exclude = list.ValueView("exclude");
  record.prune = PruneModeOf(list.ValueView("prune"));
  record.prune_limit = PruneLimitOf(list.ValueView("prune-limit"));
  return record;
}
