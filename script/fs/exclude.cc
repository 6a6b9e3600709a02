/*
 * Turns a list of name patterns separated by ";" into parsed patterns and tells which one a
 * relative path matches. The constructor cuts each pattern into components once; Find cuts the
 * path the same way and compares the two part by part. The answer is the index of the first match
 * in list order, or kNone.
 */
#include "exclude.h"

#include "../../lib/text.h"
#include "file_operation.h"

namespace {

// The components of a path, separated by backslashes; empty ones (from runs of backslashes, or at either
// end) are dropped.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

ExcludeList::ExcludeList(std::string_view value) {
  size_t start = 0;
  for (;;) {
    const size_t end = value.find(';', start);
    const bool last = end == std::string_view::npos;
    const std::string_view text = Trim(value.substr(start, last ? std::string_view::npos : end - start));
    if (text.empty()) {
      // Counts neither an empty piece at the very start nor one after the last ";": "a;;b" adds
      // one, "a;" none.
      if (start > 0 && !last) ++empty_between_;
    } else {
      Pattern pattern;
      pattern.text = std::string(text);
      const std::string path = ReplaceChar('/', '\\', pattern.text);
      pattern.folders_only = path.back() == '\\';
      size_t body_end = path.size();
      while (body_end > 0 && path[body_end - 1] == '\\') --body_end;
      // A separator before the name's end makes a path pattern: "a/b" and "/a" are, "a/" is not.
      // So Match finds "/a" only directly below the base, "a" at any depth.
      pattern.path = path.find('\\') < body_end;
      for (std::string_view part : Components(path)) pattern.parts.emplace_back(part);
      // Separators alone leave no parts; dropping them here keeps parts.front() in Find valid.
      if (!pattern.parts.empty()) patterns_.push_back(std::move(pattern));
    }
    if (last) break;
    start = end + 1;
  }
}

// Gives the first such pattern as written, else empty; a single leading "/" does not count.
std::string ExcludeList::FullPathPattern() const {
  for (const Pattern& pattern : patterns_) {
    const std::string& text = pattern.text;
    const bool drive = text.size() >= 2 && text[1] == ':' && ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z');
    const bool share = text.size() >= 2 && (text[0] == '\\' || text[0] == '/') && (text[1] == '\\' || text[1] == '/');
    if (drive || share || text[0] == '\\') return text;
  }
  return {};
}

size_t ExcludeList::Match(std::string_view relative, bool folder) const { return Find(relative, folder, false); }

size_t ExcludeList::MatchAtAnyDepth(std::string_view relative, bool folder) const {
  return Find(relative, folder, true);
}

size_t ExcludeList::Find(std::string_view relative, bool folder, bool any_depth) const {
  if (patterns_.empty()) return kNone;
  const std::vector<std::string_view> parts = Components(relative);
  if (parts.empty()) return kNone;
  for (size_t i = 0; i < patterns_.size(); ++i) {
    const Pattern& pattern = patterns_[i];
    if (pattern.folders_only && !folder) continue;
    if (!pattern.path) {
      if (NameMatches(parts.back(), pattern.parts.front())) return i;
      continue;
    }
    if (parts.size() < pattern.parts.size() || (!any_depth && parts.size() != pattern.parts.size())) continue;
    // Lines the pattern up with the path's end: "b\c" against "a\b\c" starts at 1. Without
    // any_depth it is 0.
    const size_t offset = parts.size() - pattern.parts.size();
    bool all = true;
    for (size_t k = 0; k < pattern.parts.size() && all; ++k) all = NameMatches(parts[offset + k], pattern.parts[k]);
    if (all) return i;
  }
  return kNone;
}
