#pragma once
// What the Recycle Bin of a volume keeps, as the system's settings say, and how many items it holds. The
// shell's delete with undo deletes outright, without a word, a file that the bin will not keep (a volume set
// to remove files at once, a file larger than the bin takes, a bin that cannot be written): a prune reads the
// settings before it asks, and counts the bin's items around each file it sends there.
#include <cstdint>
#include <string>

/// The settings that decide whether a volume's Recycle Bin keeps a file.
struct RecycleBinSettings {
  bool answers = false;        // the volume has a Recycle Bin and it answers
  bool keeps_nothing = false;  // files are removed at once: the volume's NukeOnDelete, or the policy NoRecycleFiles
  bool limited = false;        // the volume's MaxCapacity is set: no file larger than largest is kept
  uint64_t largest = 0;        // in bytes

  /// True when a file of size bytes goes into this bin and stays there.
  bool Keeps(uint64_t size) const { return answers && !keeps_nothing && (!limited || size <= largest); }
};

/// The settings of the volume whose root is given (a system path ending in a backslash, "C:\"): whether it is
/// a fixed drive whose bin answers SHQueryRecycleBinW; NukeOnDelete and MaxCapacity (MB) under the current
/// user's Software\Microsoft\Windows\CurrentVersion\Explorer\BitBucket\Volume\{GUID of the volume}; the
/// policy NoRecycleFiles under Software\Microsoft\Windows\CurrentVersion\Policies\Explorer of the current
/// user or the machine.
RecycleBinSettings ReadRecycleBinSettings(const std::wstring& root);

/// The number of items in the Recycle Bin of the volume root (as above), or -1 when the bin does not answer.
int64_t RecycleBinItems(const std::wstring& root);
