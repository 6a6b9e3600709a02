#pragma once
// A prune (the Setup value "prune"): after a run that reached its end with no failure, every file under a
// Destination folder that the run neither copied, left up to date nor wrote is taken away, into the Recycle
// Bin, and every folder that leaves empty. This is the part that decides, over any file system: which
// Destination folders a prune refuses, and what it would take away, in the order it would go.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "name_match.h"
#include "file_system.h"

/// How a prune takes files away (the Setup value "prune", read by PruneModeOf in setup_values.h): not at all,
/// into the Recycle Bin, or into it and outright where it cannot keep them.
enum class PruneMode { kOff, kRecycle, kRecycleOrDelete };

/// The Setup value "prune-limit": how many files a prune may take from one Destination folder. Unset, at most
/// half of the files it holds; a number of files (decimal digits alone); or "all" (any letter case), no limit.
struct PruneLimit {
  enum class Kind { kHalf, kFiles, kAll };
  Kind kind = Kind::kHalf;
  size_t files = 0;  // kFiles
};
/// The fix a message about a prune-limit value that sets none gives.
inline constexpr char kPruneLimitFix[] = "write a number of files, such as prune-limit=50, or prune-limit=all";


/// Why a prune that would take taking of the holding files of a Destination goes past limit, or empty: "it
/// would remove 31 of the 40 files it holds, more than half of them; ...".
std::string PruneLimitPassed(const PruneLimit& limit, size_t taking, size_t holding);

/// Why a pattern or tree line that matched nothing keeps a prune from the Destination it fed: the Source
/// folder (ending in a backslash) is missing or empty, or else nothing there matches searched (the line's
/// source field after the Source folder). Run, dry run and check give the same text.
std::string UnmatchedLineReason(FileSystem& files, size_t line, const std::string& source_folder,
                                const std::string& searched);

/// Why a prune refuses the Destination dest, or empty: a drive's or share's root; a folder that
/// files.GuardedFolders names (the Windows folder and every folder in it, a Program Files folder, the
/// user's profile folder and the known folders in it) or that holds one of them; a folder that holds a Source
/// folder of the run or the script. Compared both as files.FullPath and as files.FinalPath give them, letter
/// case ignored: another name of a folder (a second drive letter, a link, a device form) is the same folder.
std::string PruneRefusal(FileSystem& files, const std::string& dest, const std::vector<std::string>& sources,
                         const std::string& script);

/// The key by which a prune tells whether a path is one the run made: PathKey (file_operation.h), which
/// folds every letter as the file system compares names.
std::string FoldedPath(std::string_view path);

/// True when relative (a path below a Destination as a script wrote it) names the file that the system makes
/// of it as it stands: no "." or ".." component, no ":", no component that ends in "." or a blank (which the
/// system drops). Any other path must be made full (FileSystem::FullPath) before it is compared.
bool IsPlainRelative(std::string_view relative);

/// One entry a prune takes away: its path (a folder's ends in a backslash), and how.
struct PruneEntry {
  std::string path;
  FileSystem::Removal removal = FileSystem::Removal::kRecycle;
};

/// What a prune of one Destination folder would do.
struct PruneList {
  std::vector<PruneEntry> entries;       // in the order they go: a folder's files, its subfolders depth first,
                                         // each folder after what it held
  std::vector<std::string> no_bin;       // files kept: they cannot go to the Recycle Bin (FileSystem::CanRecycle)
  std::vector<std::string> links_kept;   // links kept: the system cannot remove them alone
  std::vector<std::string> unlisted;     // folders that could not be listed, kept whole
  size_t files_held = 0;   // the files (links that are no folders too) the walk saw, kept ones included
  size_t files_taken = 0;  // of them, those in entries
};

/// What a prune of dest (a folder path ending in a backslash) takes away. kept(path) tells a file the run
/// copied, left up to date or wrote. Kept too, and never entered when folders: hidden and system entries
/// (a run never makes them), folders named as a run's scratch folder ("~lmx*.dir"), and what any of
/// excludes names, at any depth (ExcludeList::MatchAtAnyDepth). A link (kReparsePoint) is never entered:
/// it is taken away alone where files.CanRemoveLinkAlone says it can be, else kept. A folder goes only
/// when everything it held goes, and it held something.
PruneList ListPrune(FileSystem& files, const std::string& dest, const std::function<bool(const std::string&)>& kept,
                    const std::vector<ExcludeList>& excludes, PruneMode mode);
