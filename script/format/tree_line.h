#pragma once
// What a tree line ("assets/**/*.jpg") meets in its source tree, entry by entry in the walk's order
// (tree_walk.h): the files it copies, and what it passes over, leaves out or does not enter. A run copies
// what this walk hands it; a check lists the same.
#include <cstdint>
#include <string>

#include "../fs/name_match.h"
#include "../fs/file_system.h"
#include "script_line.h"

/// Where the entries of a tree line go. Every relative path is below the line's base folder; a folder's ends
/// in a backslash.
class TreeLineSink {
 public:
  virtual ~TreeLineSink() = default;
  /// A visible file that matches: the line copies it.
  virtual void Matched(const std::string& relative, const FileInfo& info) = 0;
  /// A hidden or system file that matches: passed over, as by any pattern.
  virtual void PassedOver(const std::string& /*relative*/) {}
  /// A file that matches, or a folder, left out by the Setup value "exclude" (a folder is not entered).
  virtual void LeftOut(const std::string& /*relative*/, bool /*folder*/) {}
  /// A folder that is a junction or a symbolic link: not entered.
  virtual void LinkNotEntered(const std::string& /*relative*/) {}
  /// The folder the line's files go into, found inside the tree: not entered, so that the line never copies
  /// what it made.
  virtual void TargetNotEntered(const std::string& /*relative*/) {}
  /// A folder that could not be listed (not the base when it is missing: that matches nothing).
  virtual void Unlisted(const std::string& /*relative*/, uint32_t /*error*/) {}
};

/// Walks the tree of a tree line. base is the folder of the tree's base (Source + TreeSource::base);
/// target_full the FullPath of the folder the line's files go into. Hidden and system folders are not
/// entered, and not told.
void WalkTreeLine(FileSystem& files, const std::string& base, const TreeSource& tree, const ExcludeList& exclude,
                  const std::string& target_full, TreeLineSink& sink);
