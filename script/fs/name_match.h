#pragma once
// Matching names, in one room: a pattern line's search as the system matches it (MatchesPattern), a name
// of a tree line or of the Setup value "exclude" (NameMatches), a tree line's source cut at its "**"
// (TreeSource), and the exclude list itself: the names and paths that pattern and tree lines leave out,
// and that a prune keeps.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// True when name (no folder part) matches pattern, in which "*" stands for any run of characters and "?"
/// for any one (a UTF-16 unit, as the system counts), ignoring case as the file system compares names; as
/// on the system, a final ".*" also matches a name without a full stop, and the pattern is taken as the last
/// part of a path is (PartAsTaken: "*." is "*").
bool MatchesPattern(std::string_view name, std::string_view pattern);

/// True when the name (UTF-8, no folder part) matches pattern as a tree line and the Setup value "exclude"
/// match names: "*" any run of characters, "?" any one character, letter case ignored by the system's rules
/// (LowerCaseUtf8), and, as for a search, a final ".*" also matching a name without a full stop.
bool NameMatches(std::string_view name, std::string_view pattern);

/// True when source (backslashes, as a CopyLine holds it) has "**" as a whole component: "**", "a\**",
/// "a\**\*.jpg". A "**" inside a component ("a**b", "***") is a pattern's "*", as in any name.
bool IsTreeSource(std::string_view source);

/// A tree line's source, cut at its "**".
struct TreeSource {
  std::string base;                   // the folders before "**", ending in a backslash, or empty
  std::vector<std::string> between;   // the folder patterns between "**" and the last component
  std::string name = "*";             // the file names matched: the last component, "*" when "**" ends it
  std::string error;                  // why the source is no tree a run takes, or empty
};
TreeSource ParseTreeSource(std::string_view source);

/// The fix a message about an exclude pattern that is a full path gives.
inline constexpr char kFullPathPatternFix[] =
    "a pattern names files and folders below each line's folder: write the path from there, such as drafts/ or "
    "img/raw/ (a / at its start anchors it at the line's folder)";

class ExcludeList {
 public:
  /// One pattern of the list, as read.
  struct Pattern {
    std::string text;                // as written, trimmed
    std::vector<std::string> parts;  // its components, "/" read as "\\"
    bool folders_only = false;       // it ends in "/" or "\\": it matches folders only
    bool path = false;               // it holds "/" or "\\" before its end: it matches a path, not a name
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  ExcludeList() = default;
  /// Reads value (UTF-8): patterns separated by ";", each trimmed of blanks; an empty one leaves out nothing.
  explicit ExcludeList(std::string_view value);

  bool Empty() const { return patterns_.empty(); }
  const std::vector<Pattern>& Patterns() const { return patterns_; }
  /// The number of empty patterns that stand between two ";" (a ";" at the start or end is no slip).
  size_t EmptyBetween() const { return empty_between_; }
  /// The first pattern that is a full path ("c:\x", "\x", "\\server\x"), as written, or empty: it names
  /// nothing below a line's folder. A "/" at a pattern's start (not a "\") anchors it at the line's folder.
  std::string FullPathPattern() const;

  /// The index of the first pattern that leaves out the entry at relative, its path below the line's folder
  /// (components separated by "\\", no trailing backslash), a folder when folder is true; or kNone. A name
  /// pattern matches the last component, a path pattern the whole path, component by component (NameMatches).
  size_t Match(std::string_view relative, bool folder) const;
  /// The same, except that a path pattern matches the end of relative, at any depth: how a prune, which
  /// walks a destination and not a line's folder, keeps what the copies left out.
  size_t MatchAtAnyDepth(std::string_view relative, bool folder) const;

 private:
  size_t Find(std::string_view relative, bool folder, bool any_depth) const;

  std::vector<Pattern> patterns_;
  size_t empty_between_ = 0;
};
