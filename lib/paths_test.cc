#include "paths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "../tests/support/scoped_temp_dir.h"

namespace {

TEST(FolderExists, OnlyForFolders) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "file.txt", "x"));
  EXPECT_TRUE(FolderExists(t.path()));
  EXPECT_TRUE(FolderExists(t.path().substr(0, t.path().size() - 1)));
  EXPECT_FALSE(FolderExists(t / "file.txt"));
  EXPECT_FALSE(FolderExists(t / "missing"));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FolderExists("q:\\surely\\not\\here"));
}

TEST(MakeFolderPath, MakesMissingFoldersOutermostFirst) {
  ScopedTempDir t;
  EXPECT_TRUE(MakeFolderPath(t / "a\\b\\c\\"));
  EXPECT_TRUE(DirExists(t / "a\\b\\c"));
  ASSERT_TRUE(CreateDirectoryA((t / "x").c_str(), nullptr));
  EXPECT_TRUE(MakeFolderPath(t / "x\\y\\z"));
  EXPECT_TRUE(DirExists(t / "x\\y\\z"));
  EXPECT_TRUE(MakeFolderPath(t.path()));  // exists already
}

TEST(MakeFolderPath, ShortAndRootPathsMakeNothing) {
  struct Case { const char* path; bool want; } cases[] = {
      {"", false}, {"c:\\", true}, {"c:", true}, {"ab", true}, {"x\\", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(MakeFolderPath(c.path), c.want);
  }
  EXPECT_FALSE(DirExists("ab"));
}

TEST(MakeFolderPath, DoubleTrailingBackslashMakesNothing) {
  ScopedTempDir t;
  EXPECT_TRUE(MakeFolderPath(t / "out\\\\"));
  EXPECT_FALSE(DirExists(t / "out"));
}

TEST(MakeFolderPath, FirstFailureEndsTheChain) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "file", "x"));
  EXPECT_FALSE(MakeFolderPath(t / "file\\sub\\deeper"));
  EXPECT_FALSE(DirExists(t / "file\\sub"));
  EXPECT_FALSE(MakeFolderPath("q:\\no\\drive"));
}

// A relative path starts in the current folder, which exists, so its missing folders are made there.
TEST(MakeFolderPath, RelativePathsAreMadeInTheCurrentFolder) {
  ScopedTempDir t;
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryA(t.path().c_str()));
  bool one = MakeFolderPath("newdir");
  bool two = MakeFolderPath("out\\site\\");
  SetCurrentDirectoryA(saved);
  EXPECT_TRUE(one);
  EXPECT_TRUE(two);
  EXPECT_TRUE(DirExists(t / "newdir"));
  EXPECT_TRUE(DirExists(t / "out\\site"));
}

}  // namespace
