/*
 * Matches names against wildcard patterns, and reads the exclude lists and tree sources that hold
 * such patterns. MatchesPattern compares UTF-16 units in the file system's case, NameMatches bytes
 * or code points in lower case; both scan greedily and try again without a final ".*" when the
 * name has no full stop. An ExcludeList cuts its patterns into components once, and Find then
 * tries them in list order against the components of an entry's path. ParseTreeSource reports a
 * bad source as text in its result and does not throw.
 */
#include "name_match.h"

#include <algorithm>

#include "../../lib/ansi.h"
#include "../../lib/utf8.h"

#include "../../lib/text.h"
#include "file_operation.h"

namespace {

// The components of a path, separated by backslashes; empty ones (from runs of backslashes, or at either
// end) are dropped.
std::vector<std::string_view> Components(std::string_view path) {
  // The parts are views into the caller's text, which must outlive them. "a\\b\" gives "a" and
  // "b".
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
      // Counts an empty pattern only with a ";" on both sides: "a;;b" counts one, at start 2,
      // while ";a;" counts none.
      if (start > 0 && !last) ++empty_between_;
    } else {
      Pattern pattern;
      pattern.text = std::string(text);
      const std::string path = ReplaceChar('/', '\\', pattern.text);
      pattern.folders_only = path.back() == '\\';
      // Backslashes at the end do not make a path: "drafts/" has its first one at 6, which is also
      // body_end, so it stays a name pattern. "/top.htm" has one at 0 and becomes a path of one
      // component.
      size_t body_end = path.size();
      while (body_end > 0 && path[body_end - 1] == '\\') --body_end;
      pattern.path = path.find('\\') < body_end;
      for (std::string_view part : Components(path)) pattern.parts.emplace_back(part);
      // A pattern of separators alone, such as "/", is dropped here, so Find can take
      // parts.front() without a check.
      if (!pattern.parts.empty()) patterns_.push_back(std::move(pattern));
    }
    if (last) break;
    start = end + 1;
  }
}

std::string ExcludeList::FullPathPattern() const {
  for (const Pattern& pattern : patterns_) {
    const std::string& text = pattern.text;
    // Setting the bit 0x20 folds a capital letter to its small one: "C" (0x43) becomes "c" (0x63).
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

// Tells of the entry itself, not of what lies below it: "drafts/" matches the folder "drafts" but
// not the file "drafts\x.txt".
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
    // Must come before the subtraction below, which would wrap for a path shorter than the
    // pattern. At any depth the ends are lined up: "x\img\raw" against "img/raw" has offset 1, so
    // "x" is passed over.
    if (parts.size() < pattern.parts.size() || (!any_depth && parts.size() != pattern.parts.size())) continue;
    const size_t offset = parts.size() - pattern.parts.size();
    bool all = true;
    for (size_t k = 0; k < pattern.parts.size() && all; ++k) all = NameMatches(parts[offset + k], pattern.parts[k]);
    if (all) return i;
  }
  return kNone;
}

namespace {

// Greedy matching with one point to go back to: the last "*" and the name position it has reached. Both
// texts are in the file system's case, so that units compare as its names do.
bool Matches(std::u16string_view name, std::u16string_view pattern) {
  // On a mismatch the last "*" takes one more unit and the scan resumes after it. For "abbd" and
  // "*bd", "a" fails, so n becomes 1; "b" fits but the next "b" is no "d", so n goes back to 2,
  // and "bd" fits. Earlier stars need no retry, as the last one can take whatever they would.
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
  // The name is used up, so nothing but stars may be left: "" matches "*", but "x" does not match
  // "".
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
  // In ASCII one byte is one character, so the bytes can be compared without building new strings.
  if (AllAscii(name) && AllAscii(pattern)) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return MatchesText(name, pattern, [&](char a, char b) { return lower(a) == lower(b); });
  }
  // Characters, not bytes, so that "?" stands for one character whatever its length in UTF-8.
  auto characters = [](std::string_view text) {
    std::u32string out;
    const std::string lower = LowerCaseUtf8(text);
    // The loop has no step of its own: NextUtf8 moves i on.
    for (size_t i = 0; i < lower.size();) out += NextUtf8(lower, i);
    return out;
  };
  return MatchesText(characters(name), characters(pattern), [](char32_t a, char32_t b) { return a == b; });
}

}  // namespace

bool NameMatches(std::string_view name, std::string_view pattern) {
  if (NameMatchesWhole(name, pattern)) return true;
  // "README" matches "*.*" through "*". The test for a full stop keeps "x.y" from matching
  // "x.y.*".
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && NameMatchesWhole(name, pattern.substr(0, pattern.size() - 2));
}

namespace {

// The components of a source, as they stand between backslashes (the last may be empty).
std::vector<std::string_view> SplitComponents(std::string_view path) {
  // Empty parts are kept, unlike in Components, so that ParseTreeSource can rebuild the base
  // exactly: "\\server\x\**" starts with two empty parts and gives the base "\\server\x\" again.
  // Even an empty path yields one part.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

bool IsTreeSource(std::string_view source) {
  for (std::string_view part : SplitComponents(source))
    if (part == "**") return true;
  return false;
}

// For "a\**\b\*.jpg" the base is "a\", between holds "b" and the name is "*.jpg". The fields are
// filled even when error is set.
TreeSource ParseTreeSource(std::string_view source) {
  TreeSource tree;
  const std::vector<std::string_view> parts = SplitComponents(source);
  size_t at = 0;
  while (at < parts.size() && parts[at] != "**") {
    if (parts[at].find_first_of("*?") != std::string_view::npos && tree.error.empty())
      tree.error = "the folders before \"**\" are taken as named, so \"*\" and \"?\" may stand only after it";
    tree.base.append(parts[at]).append("\\");
    ++at;
  }
  // Without a "**", at equals parts.size(), and min keeps the start from passing the end; the rest
  // is then empty.
  std::vector<std::string_view> rest(parts.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1, parts.size())),
                                     parts.end());
  for (std::string_view part : rest)
    if (part == "**") tree.error = "a line may hold one \"**\" only";
  if (!rest.empty()) {
    // After "a\**\" the last part is empty, and the name stays "*".
    if (!rest.back().empty()) tree.name = std::string(rest.back());
    rest.pop_back();
  }
  for (std::string_view part : rest)
    if (!part.empty()) tree.between.emplace_back(part);
  return tree;
}
