/*
 * Keeps folders and files in one sorted map, from the PathKey of a path to its name, attributes
 * and content, so spellings with one key reach one entry. Copy, MakeFolder and WriteTextFile first
 * ask a rule function whether the target can be made; on an error they change nothing, otherwise
 * they store through Put and append to the log. AddFolder and AddFile go straight to Put, with
 * neither rules nor log, which suits setting up a tree.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "../../lib/ansi.h"
#include "../../lib/error.h"
#include "../../lib/text.h"
#include "name_match.h"

namespace {

// Owns its bytes, so a script being read is not disturbed when its entry is replaced or removed.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Read(char* buffer, size_t size) override {
    // at_ never passes the end, so the subtraction cannot wrap. Ten bytes read through a buffer of
    // 4 come as 4, 4, 2 and then 0.
    const size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

}  // namespace

// Checks neither the parent nor the kind of entry it replaces; methods that need the rules ask
// before calling.
void MemoryFileSystem::Put(const std::string& path, uint32_t attributes, std::string content) {
  const std::string key = PathKey(path);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(key, Entry{MadePath(path), attributes, std::move(content)});
    return;
  }
  // A replaced file keeps the name it has, as on disk: copying onto "file" as "FILE" leaves "file".
  it->second.attributes = attributes;
  it->second.content = std::move(content);
}

void MemoryFileSystem::AddFolder(const std::string& path, uint32_t attributes) {
  Put(path, attribute::kFolder | attributes, {});
}

void MemoryFileSystem::AddFile(const std::string& path, std::string content, uint32_t attributes) {
  Put(path, attributes, std::move(content));
}

std::unique_ptr<ByteSource> MemoryFileSystem::OpenScript(const std::string& path) {
  auto it = entries_.find(PathKey(path));
  if (path.empty() || it == entries_.end() || (it->second.attributes & attribute::kFolder))
    throw Error("File not found");
  return std::make_unique<StringSource>(it->second.content);
}

uint32_t MemoryFileSystem::Stat(const std::string& path, FileInfo& info) {
  auto it = entries_.find(PathKey(path));
  // A file's name with a backslash after it names nothing.
  if (path.empty() || it == entries_.end() ||
      (EndsWithBackslash(path) && !(it->second.attributes & attribute::kFolder)))
    return fs_error::kFileNotFound;
  // Clears what is not set here, so that no value from the caller's last use of info stays behind.
  info = FileInfo{};
  info.attributes = it->second.attributes;
  info.size = it->second.content.size();
  return fs_error::kNone;
}

uint32_t MemoryFileSystem::Search(const std::string& pattern, const Found& found) {
  const std::string folder = Utf8FolderPart(pattern);
  const std::string folder_key = PathKey(folder);
  const std::string name_pattern = pattern.substr(folder.size());
  // Gathered first because found may copy or remove entries, and erasing the current one would
  // break the walk over entries_.
  std::vector<std::pair<std::string, FileInfo>> matches;
  for (const auto& [key, entry] : entries_) {
    if (KeyFolder(key) != folder_key) continue;
    // Taken from the stored path, not the key, so that the caller sees the name as it was made.
    const std::string name = entry.path.substr(Utf8FolderPart(entry.path).size());
    if (name.empty() || !MatchesPattern(name, name_pattern)) continue;
    FileInfo info;
    info.attributes = entry.attributes;
    info.size = entry.content.size();
    matches.emplace_back(name, info);
  }
  for (const auto& [name, info] : matches) found(name, info);
  return matches.empty() ? fs_error::kFileNotFound : fs_error::kNone;
}

uint32_t MemoryFileSystem::Copy(const std::string& source, const std::string& target) {
  FileInfo info;
  if (const uint32_t error = CopyError(*this, source, target, info)) return error;
  // A whole copy of the entry, so that moving its content into the target leaves the source
  // intact.
  Entry copy = entries_.at(PathKey(source));
  Put(target, copy.attributes, std::move(copy.content));
  operations_.push_back({0, FileOperation::Kind::kCopy, source, target, 0, 0});
  return fs_error::kNone;
}

uint32_t MemoryFileSystem::MakeFolder(const std::string& path) {
  if (const uint32_t error = MakeFolderError(*this, path)) return error;
  AddFolder(path);
  operations_.push_back({0, FileOperation::Kind::kMakeFolder, {}, path, 0, 0});
  return fs_error::kNone;
}

void MemoryFileSystem::WriteTextFile(const std::string& path, std::string_view bytes) {
  if (const uint32_t error = TextFileError(*this, path))
    throw Error("Cannot create file " + path + ": " + ErrorText(error));
  // A replaced file loses the attributes it had, since Put stores this 0 over them.
  Put(path, 0, std::string(bytes));
  operations_.push_back({0, FileOperation::Kind::kWrite, {}, path, TextLineCount(bytes), bytes.size()});
}

std::string MemoryFileSystem::Listing() const {
  std::vector<std::string> rows;
  for (const auto& [key, entry] : entries_)
    rows.push_back(entry.path + " [" + std::to_string(entry.attributes) + "] " + entry.content);
  std::sort(rows.begin(), rows.end());
  std::string listing;
  for (const std::string& row : rows) listing += row + "\n";
  return listing;
}

bool MemoryFileSystem::CanRecycle(const std::string& path) {
  // rfind from position 0 can match at the start alone, so this tests a prefix.
  return path.size() < 260 && PathKey(path).rfind(PathKey("n:"), 0) != 0;
}

uint32_t MemoryFileSystem::Remove(const std::string& path, Removal removal) {
  const std::string key = PathKey(path);
  auto it = entries_.find(key);
  if (it == entries_.end()) return fs_error::kFileNotFound;
  const bool folder = (it->second.attributes & attribute::kFolder) != 0;
  if (removal == Removal::kEmptyFolder) {
    if (!folder) return fs_error::kAccessDenied;
    // An entry lies inside when its key goes on with a backslash: for the key "c:\a", "c:\a\b"
    // counts and "c:\ab" does not.
    for (const auto& [other, entry] : entries_)
      if (other.size() > key.size() && other.compare(0, key.size(), key) == 0 && other[key.size()] == '\\')
        return 145;  // ERROR_DIR_NOT_EMPTY
  } else if (removal == Removal::kLink) {
    if (!(it->second.attributes & attribute::kReparsePoint)) return fs_error::kAccessDenied;
  } else if (folder || (removal == Removal::kRecycle && !CanRecycle(path))) {
    return fs_error::kAccessDenied;
  }
  // A refused removal has returned by now, with map and log unchanged.
  entries_.erase(it);
  operations_.push_back({0, FileOperation::Kind::kRemove, {}, path, 0, 0});
  return fs_error::kNone;
}
