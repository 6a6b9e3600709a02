#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../fs/prune.h"

/// An ordered list of name=value texts. A name is looked up ignoring case under the user's locale and the
/// first match wins; an absent name has the empty value. Setting the empty value removes the entry, so
/// each name, ignoring case, has at most one entry. Looking up and setting cost the same however long the
/// list is: the entries are indexed by a key of their names that is equal exactly when the names are.
class NameValueList {
 public:
  std::string Value(std::string_view name) const { return std::string(ValueView(name)); }
  /// The same as a view into the list, valid until the list changes: a value of 100 MB is not copied.
  std::string_view ValueView(std::string_view name) const;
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
  /// A place of the index: the key hash of a live entry and its position, or kFree.
  struct Slot {
    size_t key_hash = 0;
    size_t position = kFree;
  };
  static constexpr size_t kFree = static_cast<size_t>(-1);

  /// The position of the first live entry whose name equals name ignoring case, or kFree.
  size_t Find(std::string_view name, size_t key_hash) const;
  void Index(size_t key_hash, size_t position);
  void Unindex(size_t key_hash, size_t position);
  void Reindex(size_t slot_count);
  void Remove(size_t position);
  void Touch();

  std::vector<Entry> entries_;  // in order, removed entries included until the next compaction
  // Open addressing with linear probing over a power-of-two number of slots, at most half of them used:
  // one look-up reads a few neighbouring slots and makes no allocation.
  std::vector<Slot> slots_;
  size_t live_ = 0;
  unsigned long long stamp_ = 0;  // 0: the empty list as made
};

/// A Setup name a run reads, and when it reads it: at every Copy line and "[TextEnd]" (the folders, and
/// what decides which files go and how), or once, at the end of the run.
struct SetupName {
  const char* name;
  bool read_by_lines;
};
/// The one table of the Setup names a run reads: a new value is added here, and the run's record
/// (SetupRecord) and the check know it.
inline constexpr SetupName kSetupTable[] = {
    {"Source", true},   {"Destination", true}, {"explorer", false},    {"update", true},
    {"exclude", true},  {"prune", false},      {"prune-limit", false},
};
/// The names of kSetupTable alone, in its order.
inline constexpr auto kSetupNames = [] {
  std::array<const char*, std::size(kSetupTable)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kSetupTable[i].name;
  return names;
}();

/// A Setup value that switches something on: "yes", "1" or "true", in any letter case, with nothing
/// before or after.
bool SwitchedOn(std::string_view value);

/// The Setup value "prune": SwitchedOn takes files into the Recycle Bin, "delete" (any letter case) also
/// deletes those that cannot go there; any other value, or none, takes nothing away.
PruneMode PruneModeOf(std::string_view value);

/// The limit the Setup value "prune-limit" sets (the empty value: kHalf), or nothing when the value is none
/// of those PruneLimit names, a blank before or after it included.
std::optional<PruneLimit> PruneLimitOf(std::string_view value);

/// The Setup values a run reads, each read once from the list in its type. The texts are views into the
/// list, valid until it changes.
struct SetupRecord {
  std::string_view source;
  std::string_view destination;
  bool explorer = false;  // any value that is not empty opens a file manager at the end
  bool update = false;    // targets that are up to date are not copied again
  std::string_view exclude;
  PruneMode prune = PruneMode::kOff;
  std::optional<PruneLimit> prune_limit;  // nothing: the value sets no limit, and the run fails its line
};
SetupRecord ReadSetup(const NameValueList& list);

/// Setup names longer than this many bytes are looked at through WeighedName.
inline constexpr size_t kLongSetupName = 64;

/// A long Setup name as SameTextIgnoreCase (ansi.h) sees it: without the bytes the comparison passes over
/// (WeighsNothing), which compares as the name does. Nothing when more than kLongSetupName bytes remain:
/// then no name of kSetupNames (11 letters at most, and no rule of the comparison takes more than three
/// characters for one) can be equal to it. One pass over the name, no copy of it and no key, so that a
/// name of 100 MB costs the run what reading it costs.
std::optional<std::string> WeighedName(std::string_view name);

/// The folders a Copy line or "[TextEnd]" works with.
struct RunFolders {
  std::string source;
  std::string dest;
};

/// The folders from the Setup values and the fallback folder text: Source, and Destination or else the
/// fallback or else c:\temp\lumarix\, each with "/" turned into a backslash and made a folder path. Nothing is
/// trimmed and nothing is tested for existence.
RunFolders FoldersFromSetup(const NameValueList& setup, const std::string& fallback);

/// The texts FoldersFromSetup makes the folders of, as views into the list, the fallback or a constant:
/// Source, and Destination or else the fallback or else c:\temp\lumarix\.
struct FolderValues {
  std::string_view source;
  std::string_view dest;
};
FolderValues FolderValuesFromSetup(const NameValueList& setup, const std::string& fallback);

/// A folder value as a folder path: every "/" turned into "\", and a backslash after it unless it ends in
/// one ("\" for the empty value). Made in one piece, so that a value of 100 MB is copied once.
std::string FolderPath(std::string_view value);
