#include "plan_file_system.h"

#include <map>
#include <vector>

#include "../../lib/ansi.h"
#include "../../lib/error.h"
#include "../../lib/text.h"
#include "name_match.h"

uint32_t PlanFileSystem::Stat(const std::string& path, FileInfo& info) {
  if (removed_.count(Key(path))) return fs_error::kFileNotFound;
  if (auto it = made_.find(Key(path)); it != made_.end()) {
    // A file's name with a backslash after it names nothing.
    if (EndsWithBackslash(path) && !it->second.info.IsFolder()) return fs_error::kFileNotFound;
    info = it->second.info;
    return fs_error::kNone;
  }
  return real_.Stat(path, info);
}

uint32_t PlanFileSystem::Search(const std::string& pattern, const Found& found) {
  // All matches are gathered before any is handed on, as a search of the disk sees the folder as it was.
  struct Match {
    std::string name;
    FileInfo info;
  };
  std::vector<Match> matches;
  const uint32_t error = real_.Search(pattern, [&](const std::string& name, const FileInfo& info) {
    matches.push_back({name, info});
  });
  const std::string folder = Utf8FolderPart(pattern);
  const std::string name_pattern = pattern.substr(folder.size());
  if (auto planned = in_folder_.find(Key(folder)); planned != in_folder_.end()) {
    std::map<std::string, size_t> known;  // the real matches by PathKey of their names
    for (size_t i = 0; i < matches.size(); ++i) known[PathKey(matches[i].name)] = i;
    for (const std::string& key : planned->second) {
      const Entry& entry = made_.at(key);
      if (!MatchesPattern(entry.name, name_pattern)) continue;
      if (auto it = known.find(PathKey(entry.name)); it != known.end()) matches[it->second].info = entry.info;
      else matches.push_back({entry.name, entry.info});
    }
  }
  for (const Match& match : matches) found(match.name, match.info);
  if (!matches.empty()) return fs_error::kNone;
  return error ? error : fs_error::kFileNotFound;
}

void PlanFileSystem::Plan(const std::string& path, const FileInfo& info, FileOperation operation) {
  const std::string key = Key(path);
  // A file planned again keeps the name it was first planned under, as a replaced file on disk does.
  const std::string made = MadePath(path);
  const auto [it, added] = made_.try_emplace(key, Entry{made.substr(Utf8FolderPart(made).size()), info});
  if (added) in_folder_[std::string(KeyFolder(key))].push_back(key);
  else it->second.info = info;
  if (planned_) planned_(operation);
}

uint32_t PlanFileSystem::Copy(const std::string& source, const std::string& target) {
  FileInfo info;
  if (!trust_copies_) {
    if (const uint32_t error = CopyError(*this, source, target, info)) return error;
  }
  FileOperation operation;
  operation.kind = FileOperation::Kind::kCopy;
  operation.source = source;
  operation.target = target;
  Plan(target, info, std::move(operation));
  return fs_error::kNone;
}

uint32_t PlanFileSystem::CopyNew(const std::string& source, const std::string& target) {
  return trust_copies_ ? Copy(source, target) : FileSystem::CopyNew(source, target);
}

std::string PlanFileSystem::FileIdentity(const std::string& path) {
  if (removed_.count(Key(path))) return {};
  std::string identity = real_.FileIdentity(path);
  if (identity.empty() && made_.count(Key(path))) identity = "planned " + Key(path);
  return identity;
}

uint32_t PlanFileSystem::MakeFolder(const std::string& path) {
  if (const uint32_t error = MakeFolderError(*this, path)) return error;
  PlanFolder(path);
  return fs_error::kNone;
}

uint32_t PlanFileSystem::MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths,
                                         size_t& failed) {
  std::string folder;
  for (size_t i = 0; i < lengths.size(); ++i) {
    folder.assign(path, 0, lengths[i]);
    // The folder before, made as the last part of its path, is the one this one goes into only when the
    // system takes its name the same inside a path ("new. " is made as "new", but "new. \img" looks in
    // "new. "): else this one is planned with every check, as on its own.
    bool inside_made = false;
    if (i > 0) {
      const std::string_view outer = std::string_view(path).substr(0, lengths[i - 1]);
      const size_t start = i > 1 ? lengths[i - 2] + 1 : outer.find_last_of("\\:") + 1;
      const std::string_view before = outer.substr(start);
      inside_made = PartAsTaken(before, false) == PartAsTaken(before, true);
    }
    if (inside_made) {
      PlanFolder(folder);
    } else if (const uint32_t error = MakeFolder(folder)) {
      failed = i;
      return error;
    }
  }
  return fs_error::kNone;
}

void PlanFileSystem::PlanFolder(const std::string& path) {
  FileInfo info;
  info.attributes = attribute::kFolder;
  FileOperation operation;
  operation.kind = FileOperation::Kind::kMakeFolder;
  operation.target = path;
  Plan(path, info, std::move(operation));
}

void PlanFileSystem::WriteTextFile(const std::string& path, std::string_view bytes) {
  if (const uint32_t error = TextFileError(*this, path))
    throw Error("Cannot create file " + path + ": " + ErrorText(error));
  FileInfo info;
  info.size = bytes.size();
  FileOperation operation;
  operation.kind = FileOperation::Kind::kWrite;
  operation.target = path;
  operation.lines = TextLineCount(bytes);
  operation.bytes = bytes.size();
  Plan(path, info, std::move(operation));
}

uint32_t PlanFileSystem::Remove(const std::string& path, Removal) {
  FileOperation operation;
  operation.kind = FileOperation::Kind::kRemove;
  operation.target = path;
  removed_[Key(path)] = true;
  if (planned_) planned_(operation);
  return fs_error::kNone;
}
