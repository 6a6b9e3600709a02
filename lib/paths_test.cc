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

}  // namespace
