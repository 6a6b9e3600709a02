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

std::vector<std::string_view> PartsWithoutDots(std::string_view path, size_t root) {
  const bool full = root > 0 && path[root - 1] == '\\';
  std::vector<std::string_view> parts;
  for (size_t at = root; at < path.size();) {
    size_t end = path.find('\\', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (part == "." || part.empty()) continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    if (part == ".." && full) continue;
    parts.push_back(part);
  }
  return parts;
}

namespace {

// path as the system makes it whole without looking at the disk, in this order: runs of "/" and "\" as one
// "\"; "." parts left out and each ".." taken away with the part before it (above the root of a full path
// there is nothing to take; a relative path keeps the ".." that climbs out of it); then each part as taken
// (PartAsTaken), the last as the last only when no backslash ends the path; no trailing backslash. Letters
// in the file system's case when fold_case.
std::string WholePath(std::string_view path, bool fold_case) {
  std::string flat;
  flat.reserve(path.size());
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c == '\\' && !flat.empty() && flat.back() == '\\') continue;
    flat += c;
  }
  if (fold_case) flat = CaseForm(flat);
  size_t root = flat.size() >= 2 && flat[1] == ':' ? 2 : 0;  // "c:", "c:\", "\"
  if (root < flat.size() && flat[root] == '\\') ++root;
  const std::vector<std::string_view> parts = PartsWithoutDots(flat, root);
  const bool ends_in_backslash = flat.size() > root && flat.back() == '\\';
  std::string whole = flat.substr(0, root);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) whole += '\\';
    whole += PartAsTaken(parts[i], i + 1 == parts.size() && !ends_in_backslash);
  }
  if (!whole.empty() && whole.back() == '\\') whole.pop_back();
  return whole;
}

}  // namespace

std::string MadePath(std::string_view path) { return WholePath(path, false); }

std::string PathKey(std::string_view path) { return WholePath(path, true); }

bool IsFullPath(std::string_view path) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 3 && path[1] == ':' && separator(path[2])) return true;
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::string_view KeyFolder(std::string_view key) {
  const size_t cut = key.rfind('\\');
  return cut == std::string_view::npos ? std::string_view() : key.substr(0, cut);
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
  if (files.Stat(target, existing) != fs_error::kNone) return fs_error::kNone;
  if (existing.attributes & (attribute::kFolder | attribute::kReadOnly)) return fs_error::kAccessDenied;
  // An existing target may be the source by another name (a second drive letter, a link, a hard link).
  const std::string identity = files.FileIdentity(source);
  if (!identity.empty() && identity == files.FileIdentity(target)) return fs_error::kSameFile;
  return fs_error::kNone;
}

uint32_t MakeFolderError(FileSystem& files, const std::string& path) {
  FileInfo existing;
  if (PathKey(path).empty() || files.Stat(path, existing) == fs_error::kNone) return fs_error::kAlreadyExists;
  return ParentExists(files, path) ? fs_error::kNone : fs_error::kPathNotFound;
}

uint32_t TextFileError(FileSystem& files, const std::string& path) {
  if (!ParentExists(files, path)) return fs_error::kPathNotFound;
  if (EndsWithBackslash(path)) return fs_error::kAccessDenied;  // a folder's name: its folder is made first
  FileInfo existing;
  if (files.Stat(path, existing) == fs_error::kNone &&
      (existing.attributes & (attribute::kFolder | attribute::kReadOnly)))
    return fs_error::kAccessDenied;
  return fs_error::kNone;
}

size_t TextLineCount(std::string_view bytes) {
  size_t lines = 0;
  for (char c : bytes) lines += c == '\r';
  return lines;
}
