#pragma once
// A walk through a folder and every folder below it, in one fixed order: a folder's files in the order the
// system lists them, then its subfolders in that order, each walked whole before the next (depth first).
// Tree lines, their check and a prune all walk this way, so that each lists a tree the same way every time.
#include <cstdint>
#include <string>

#include "file_system.h"

/// What a walk hands its entries to. Every relative path is the entry's path below the walk's root, its
/// components separated by backslashes; a folder's ends in a backslash.
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  /// A file (any entry that is not a folder or a volume label) of the folder being walked.
  virtual void File(const std::string& relative, const FileInfo& info) = 0;
  /// A subfolder, after the files of its folder and the subfolders before it: true to walk it now.
  virtual bool Enter(const std::string& relative, const FileInfo& info) = 0;
  /// A folder entered (or the root, relative empty) whose entries have all been handed on.
  virtual void Leave(const std::string& /*relative*/) {}
  /// A folder entered (or the root) that could not be listed, with the system's error: its entries are not
  /// walked. A root that does not exist gives kFileNotFound or kPathNotFound.
  virtual void Unlisted(const std::string& /*relative*/, uint32_t /*error*/) {}
};

/// Walks root (a folder path ending in a backslash) through files.Search, one search of each folder for every
/// entry. The depth is any the paths allow, with constant stack; the memory held is the names of the
/// subfolders still to walk, one level after another.
void WalkTree(FileSystem& files, const std::string& root, TreeVisitor& visitor);
