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
    case FileOperation::Kind::kExclude: return "exclude " + operation.source;
    case FileOperation::Kind::kRemove: return "remove " + operation.target;
    case FileOperation::Kind::kWrite:
      return "write " + operation.target + " (" + std::to_string(operation.lines) +
             (operation.lines == 1 ? " line, " : " lines, ") + std::to_string(operation.bytes) +
             (operation.bytes == 1 ? " byte)" : " bytes)");
  }
  return {};
}

std::string PathKey(std::string_view path) {
  std::string key;
  key.reserve(path.size());
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c == '\\' && !key.empty() && key.back() == '\\') continue;
    key += static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
  }
  if (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

namespace {

bool Matches(std::string_view name, std::string_view pattern) {
  // Greedy matching with one point to go back to: the last "*" and the name position it has reached.
  size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  auto same = [](char a, char b) {
    return Lower1252(static_cast<unsigned char>(a)) == Lower1252(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (Matches(name, pattern)) return true;
  // As on the system, a final ".*" also matches a name without a full stop: "*.*" matches every name.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && Matches(name, pattern.substr(0, pattern.size() - 2));
}

namespace {

// The greedy match of Matches over any sequence of characters (bytes, or code points), equal by same.
template <typename Text, typename Same>
bool MatchesText(const Text& name, const Text& pattern, Same same) {
  size_t n = 0, p = 0, star = static_cast<size_t>(-1), resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != static_cast<size_t>(-1)) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool NameMatchesWhole(std::string_view name, std::string_view pattern) {
  if (AllAscii(name) && AllAscii(pattern)) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return MatchesText(name, pattern, [&](char a, char b) { return lower(a) == lower(b); });
  }
  // Characters, not bytes, so that "?" stands for one character whatever its length in UTF-8.
  auto characters = [](std::string_view text) {
    std::u32string out;
    const std::string lower = LowerCaseUtf8(text);
    for (size_t i = 0; i < lower.size();) out += NextUtf8(lower, i);
    return out;
  };
  return MatchesText(characters(name), characters(pattern), [](char32_t a, char32_t b) { return a == b; });
}

}  // namespace

bool NameMatches(std::string_view name, std::string_view pattern) {
  if (NameMatchesWhole(name, pattern)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && NameMatchesWhole(name, pattern.substr(0, pattern.size() - 2));
}

namespace {

// True when the folder part of path (the folder a new name would go into) exists: the current folder (no
// folder part, or ".") and its parent (".."), and a drive's root count as existing.
bool ParentExists(FileSystem& files, const std::string& path) {
  std::string folder = Utf8FolderPart(path);
  if (EndsWithBackslash(folder)) folder.pop_back();
  if (folder.empty() || folder.back() == ':' || PathKey(folder).empty() || folder == "." || folder == "..")
    return true;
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
