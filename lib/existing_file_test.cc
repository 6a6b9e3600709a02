/*
 * Checks NamesExistingFile against real entries in a temporary folder, first with a table of
 * exact, wildcard, missing, folder and empty paths, then with relative paths after changing the
 * process's current folder.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include "../tests/support/scoped_temp_dir.h"

namespace {

TEST(NamesExistingFile, OnlyAnExactEntryThatIsNoFolder) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "site.lumarix", "[Setup]\r\n"));
  ASSERT_TRUE(WriteFileBytes(t / "a b.lumarix", ""));
  // Shares the files' extension, so only its directory attribute makes the answer false.
  ASSERT_TRUE(CreateDirectoryA((t / "folder.lumarix").c_str(), nullptr));
  struct Case { std::string path; bool want; } cases[] = {
      {t / "site.lumarix", true},
      {t / "SITE.LUMARIX", true},        // names ignore case on Windows
      {t / "a b.lumarix", true},         // an empty file is a file
      {t / "missing.lumarix", false},
      {t / "folder.lumarix", false},
      {t / "folder.lumarix\\", false},
      {t / "site.lumarix\\", false},
      {t / "*.lumarix", false},          // a pattern that matches two files
      {t / "site.lumari?", false},
      {t / "s*", false},
      {t / "", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NamesExistingFile(c.path), c.want);
  }
}

TEST(NamesExistingFile, RelativePathsStartFromTheCurrentFolder) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "here.lumarix", "x"));
  char before[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryA(t.path().c_str()));
  // Both answers are stored, not checked here, so nothing returns before the process-wide current
  // folder is put back.
  bool found = NamesExistingFile("here.lumarix");
  bool found_dotted = NamesExistingFile(".\\here.lumarix");
  SetCurrentDirectoryA(before);
  EXPECT_TRUE(found);
  EXPECT_TRUE(found_dotted);
  // The same name now resolves against the earlier folder, so the file just found must be missing.
  EXPECT_FALSE(NamesExistingFile("here.lumarix"));
}

}  // namespace
