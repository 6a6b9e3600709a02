#pragma once
// The Source and the Destination a run of a script will use, as whole paths, and where each comes from:
// the script, the fallback folder the host gives (the window's own folder box), the default, or the current
// folder for a relative one. Read from the script's Setup lines up to the first line that uses the folders,
// by the rule the run resolves them by (FoldersFromSetup); and whether a prune is asked for at all.
#include <cstddef>
#include <string>

#include "../fs/file_system.h"
#include "../fs/prune.h"

/// One folder a run will use.
struct FolderInForce {
  enum class Origin {
    kScript,    // a Setup line names it
    kFallback,  // the script names no Destination: the host's folder (the window's box)
    kDefault,   // no Destination and no fallback: c:\temp\lumarix\; no Source: the current drive's root
  };
  std::string path;  // whole (UTF-8), as the system takes it from the current folder
  Origin origin = Origin::kScript;
  size_t line = 0;        // kScript: the Setup line that set it
  bool relative = false;  // taken from the current folder
};

struct FoldersInForce {
  FolderInForce source;
  FolderInForce dest;
  /// The Destination values the script sets after the first that is used: the run writes there too.
  size_t later_destinations = 0;
  /// The script's last "prune" value, as the run takes it.
  PruneMode prune = PruneMode::kOff;
};

/// Reads the script's Setup lines. Raises the run's Error when the script cannot be read.
FoldersInForce ReadFoldersInForce(FileSystem& files, const std::string& script, const std::string& fallback);

/// "Destination: C:\out\site\ (the script, line 3)", "Destination: C:\out\ (the folder box: the script names
/// none)", "Source: C:\work\site\ (the script's "site", from the current folder)", ...; name is "Source" or
/// "Destination".
std::string FolderInForceText(const char* name, const FolderInForce& folder);
