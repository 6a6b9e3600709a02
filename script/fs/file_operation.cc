#include "file_operation.h"

#include <vector>

#include "../../lib/ansi.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"

std::string OperationText(const FileOperation& operation) {
  switch (operation.kind) {
    case FileOperation::Kind::kCopy: return "copy " + operation.source + " -> " + operation.target;
    case FileOperation::Kind::kMakeFolder: return "make folder " + operation.target;
    case FileOperation::Kind::kUpToDate: return "up to date " + operation.source + " -> " + operation.target;
    case FileOperation::Kind::kWrite:
      return "write " + operation.target + " (" + std::to_string(operation.lines) +
             (operation.lines == 1 ? " line, " : " lines, ") + std::to_string(operation.bytes) +
             (operation.bytes == 1 ? " byte)" : " bytes)");
  }
  return {};
}

namespace {

// path's letters as the file system compares them, back in UTF-8 (so that its backslashes and colons stay
// where they are). ASCII, the common case, without a detour.
std::string CaseForm(std::string_view path) {
  std::string text(path);
  if (AllAscii(text)) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  }
  const std::u16string wide = FileNameCaseForm(path);
  text.clear();
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    AppendUtf8(text, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
  }
  return text;
}

}  // namespace

std::string_view PartAsTaken(std::string_view part, bool last) {
  if (part.find_first_not_of('.') == std::string_view::npos) return part;  // ".", ".." and the like
  if (!last) return part.back() == '.' ? part.substr(0, part.size() - 1) : part;
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
  return part;
}

std::string MadePath(std::string_view path) {
  std::string made;
  made.reserve(path.size());
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = path.size();
    made += PartAsTaken(path.substr(at, end - at), end == path.size());
    if (end < path.size()) made += path[end];
    at = end + 1;
  }
  return made;
}

bool IsFullPath(std::string_view path) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 3 && path[1] == ':' && separator(path[2])) return true;
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::string_view KeyFolder(std::string_view key) {
  const size_t cut = key.rfind('\\');
  return cut == std::string_view::npos ? std::string_view() : key.substr(0, cut);
}

std::string PathKey(std::string_view path) {
  // One backslash for every run of separators.
  std::string flat;
  flat.reserve(path.size());
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c == '\\' && !flat.empty() && flat.back() == '\\') continue;
    flat += c;
  }
  const std::string cased = CaseForm(flat);
  // The root ("c:", "c:\", "\") stays; "." parts go and ".." takes the part before it away, as the system
  // makes a path whole without looking at the disk. Above the root of a full path there is nothing to take;
  // a relative path keeps the ".." that climbs out of it.
  size_t root = cased.size() >= 2 && cased[1] == ':' ? 2 : 0;
  if (root < cased.size() && cased[root] == '\\') ++root;
  const bool full = root > 0 && cased[root - 1] == '\\';
  std::string key = cased.substr(0, root);
  std::vector<size_t> parts;  // where each part kept in key begins
  for (size_t at = root; at < cased.size();) {
    size_t end = cased.find('\\', at);
    if (end == std::string::npos) end = cased.size();
    const std::string_view part = PartAsTaken(std::string_view(cased).substr(at, end - at), end == cased.size());
    at = end + 1;
    if (part == "." || part.empty()) continue;
    if (part == ".." && !parts.empty() && std::string_view(key).substr(parts.back()) != "..") {
      key.resize(parts.back() > root ? parts.back() - 1 : root);
      parts.pop_back();
      continue;
    }
    if (part == ".." && full) continue;
    if (!parts.empty()) key += '\\';
    parts.push_back(key.size());
    key += part;
  }
  if (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

namespace {

// Greedy matching with one point to go back to: the last "*" and the name position it has reached. Both
// texts are in the file system's case, so that units compare as its names do.
bool Matches(std::u16string_view name, std::u16string_view pattern) {
  size_t n = 0, p = 0, star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::string_view name_text, std::string_view pattern_text) {
  const std::u16string name = FileNameCaseForm(name_text);
  // The pattern is the last part of a path, and taken as one: "*." is "*", "a*.htm." is "a*.htm".
  const std::u16string pattern = FileNameCaseForm(PartAsTaken(pattern_text, true));
  if (Matches(name, pattern)) return true;
  // As on the system, a final ".*" also matches a name without a full stop: "*.*" matches every name.
  const std::u16string_view whole(pattern);
  return whole.size() >= 2 && whole.substr(whole.size() - 2) == u".*" && name.find(u'.') == std::u16string::npos &&
         Matches(name, whole.substr(0, whole.size() - 2));
}

namespace {

// True when the folder part of path (the folder a new name would go into) exists: the current folder (no
// folder part, or ".") and its parent (".."), and a drive's root count as existing. The folder is looked up
// with the backslash after it, as the system takes it on the way to the name: "new. \x" lies in "new. ",
// though "new. " alone names "new".
bool ParentExists(FileSystem& files, const std::string& path) {
  const std::string folder = Utf8FolderPart(path);
  std::string bare = folder;
  if (EndsWithBackslash(bare)) bare.pop_back();
  if (bare.empty() || bare.back() == ':' || PathKey(bare).empty() || bare == "." || bare == "..") return true;
  FileInfo info;
  return files.Stat(folder, info) == fs_error::kNone && info.IsFolder();
}

}  // namespace

uint32_t CopyError(FileSystem& files, const std::string& source, const std::string& target, FileInfo& source_info) {
  if (files.Stat(source, source_info) != fs_error::kNone)
    return ParentExists(files, source) ? fs_error::kFileNotFound : fs_error::kPathNotFound;
  if (source_info.IsFolder()) return fs_error::kAccessDenied;
  if (!ParentExists(files, target)) return fs_error::kPathNotFound;
  FileInfo existing;
  if (files.Stat(target, existing) == fs_error::kNone &&
      (existing.attributes & (attribute::kFolder | attribute::kReadOnly)))
    return fs_error::kAccessDenied;
  return fs_error::kNone;
}

uint32_t MakeFolderError(FileSystem& files, const std::string& path) {
  FileInfo existing;
  if (PathKey(path).empty() || files.Stat(path, existing) == fs_error::kNone) return fs_error::kAlreadyExists;
  return ParentExists(files, path) ? fs_error::kNone : fs_error::kPathNotFound;
}

bool CanWriteTextFile(FileSystem& files, const std::string& path) {
  if (!ParentExists(files, path) || EndsWithBackslash(path)) return false;
  FileInfo existing;
  return files.Stat(path, existing) != fs_error::kNone ||
         (existing.attributes & (attribute::kFolder | attribute::kReadOnly)) == 0;
}

size_t TextLineCount(std::string_view bytes) {
  size_t lines = 0;
  for (char c : bytes) lines += c == '\r';
  return lines;
}
