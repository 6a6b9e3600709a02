#include "name_match.h"

#include <gtest/gtest.h>

#include "file_operation.h"

namespace {

TEST(NameMatches, WildcardsAndLetterCase) {
  struct Case { const char* name; const char* pattern; bool want; } cases[] = {
      {"photo.JPG", "*.jpg", true},   {"photo.jpeg", "*.jpg", false}, {"a.jpg", "?.jpg", true},
      {"ab.jpg", "?.jpg", false},     {"README", "*.*", true},        {"Thumbs.db", "thumbs.DB", true},
      {"x", "", false},               {"", "*", true},                {"abc", "a*c*", true},
      {"café.htm", "CAFÉ.HTM", true},                                 // beyond ASCII, by the system's rules
      {"é.htm", "?.htm", true},                                       // "?" is one character, not one byte
      {"日本.txt", "??.txt", true},   {"日本.txt", "?.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(NameMatches(c.name, c.pattern), c.want);
  }
}

// Each row: the value, an entry's path below the line's folder, whether it is a folder, and which pattern
// leaves it out (-1: none) in a line and at any depth (a prune).
TEST(ExcludeList, MatchesNamesFoldersAndPaths) {
  struct Case { const char* value; const char* relative; bool folder; int in_line; int any_depth; } cases[] = {
      {"*.psd;Thumbs.db", "a\\b\\x.PSD", false, 0, 0},
      {"*.psd;Thumbs.db", "thumbs.db", false, 1, 1},
      {"*.psd;Thumbs.db", "x.psd", true, 0, 0},        // a name pattern matches a folder too
      {"drafts/", "drafts", false, -1, -1},            // "/" at the end: folders only
      {"drafts/", "a\\drafts", true, 0, 0},
      {"drafts\\", "a\\Drafts", true, 0, 0},
      {"img/raw/", "img\\raw", true, 0, 0},            // a path from the line's folder
      {"img/raw/", "x\\img\\raw", true, -1, 0},        // ... or, for a prune, at any depth
      {"img/raw/", "raw", true, -1, -1},
      {"img/*.gif", "img\\a.gif", false, 0, 0},
      {"img/*.gif", "img\\sub\\a.gif", false, -1, -1},  // "*" stays inside one component
      {"/top.htm", "top.htm", false, 0, 0},            // a leading "/": only at the top
      {"/top.htm", "a\\top.htm", false, -1, 0},
      {" *.tmp ;  ; *.bak", "x.bak", false, 1, 1},     // blanks around a pattern are trimmed
      {"", "x", false, -1, -1},
      {";;", "x", false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " / " + c.relative);
    const ExcludeList list(c.value);
    const size_t in_line = list.Match(c.relative, c.folder), any = list.MatchAtAnyDepth(c.relative, c.folder);
    EXPECT_EQ(in_line == ExcludeList::kNone ? -1 : static_cast<int>(in_line), c.in_line);
    EXPECT_EQ(any == ExcludeList::kNone ? -1 : static_cast<int>(any), c.any_depth);
  }
}

TEST(ExcludeList, EmptyPatternsBetweenSemicolons) {
  struct Case { const char* value; size_t patterns; size_t empty_between; } cases[] = {
      {"a;b", 2, 0}, {"a;;b", 2, 1}, {"a; ;b;;c", 3, 2}, {";a;", 1, 0}, {"a;", 1, 0}, {";", 0, 0}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const ExcludeList list(c.value);
    EXPECT_EQ(list.Patterns().size(), c.patterns);
    EXPECT_EQ(list.EmptyBetween(), c.empty_between);
  }
}

}  // namespace

// A pattern that is a full path names nothing below a line's folder; "/" at the start anchors a pattern there.
TEST(ExcludeList, FullPathPatterns) {
  struct Case { const char* value; const char* want; } cases[] = {
      {"C:\\x", "C:\\x"},        {"*.psd; d:/site/x ", "d:/site/x"}, {"\\x", "\\x"},
      {"\\\\server\\x", "\\\\server\\x"}, {"//server/x", "//server/x"}, {"/top.htm", ""},
      {"img/raw/;drafts\\", ""}, {"a:b", "a:b"},                    {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ExcludeList(c.value).FullPathPattern(), c.want);
  }
}
