// The one rule by which run, dry run and check tell a target that names no file the run could make.
#include "name_rules.h"

#include <gtest/gtest.h>

namespace {

// A folder part that ends in a blank or in more than one dot is made without them, and then the file is looked
// for in the folder with them; one final dot is dropped both times, and the last part (the file) is made as the
// system names it.
TEST(TargetNameFault, FolderPartsThatTheSystemMakesOtherwise) {
  struct Case { const char* path; NameFault want; } cases[] = {
      {"c:\\dst\\dots..\\x.htm", NameFault::kFolderEnd}, {"c:\\dst\\new \\x.htm", NameFault::kFolderEnd},
      {"c:\\dst\\a .\\x.htm", NameFault::kFolderEnd},    {"c:\\dst\\...\\x.htm", NameFault::kFolderEnd},
      {"dst /x.htm", NameFault::kFolderEnd},             {"c:\\dst\\one.\\x.htm", NameFault::kNone},
      {"c:\\dst\\.\\a\\..\\x.htm", NameFault::kNone},    {"c:\\dst\\x.htm.", NameFault::kNone},
      {"c:\\dst\\x.htm ", NameFault::kNone},             {"\\\\?\\c:\\dst\\dots..\\x.htm", NameFault::kNone},
      {"\\\\server\\share\\x.htm", NameFault::kNone},    {"c:\\dst\\a:b..\\x.htm", NameFault::kColon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TargetNameFault(c.path), c.want);
  }
}

}  // namespace
