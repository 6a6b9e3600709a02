// What making a deep folder path costs: how many times the file system is asked, counted on the file system
// in memory, whatever the depth and wherever the missing part begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_system.h"
#include "memory_file_system.h"
#include "plan_file_system.h"

namespace {

// The file system in memory, counting the looks (Stat) made from outside and the folders made, and the
// bytes of the paths looked at; it refuses to make the folder refused, as a disk refuses one it may not
// write to.
class CountingFileSystem : public MemoryFileSystem {
 public:
  uint32_t Stat(const std::string& path, FileInfo& info) override {
    if (!making_) {
      ++looks;
      looked_bytes += path.size();
    }
    return MemoryFileSystem::Stat(path, info);
  }
  uint32_t MakeFolder(const std::string& path) override {
    if (path == refused) return fs_error::kAccessDenied;
    ++made;
    making_ = true;  // its own looks at the folder and its parent are its own business
    const uint32_t error = MemoryFileSystem::MakeFolder(path);
    making_ = false;
    return error;
  }
  size_t looks = 0, looked_bytes = 0, made = 0;
  std::string refused;

 private:
  bool making_ = false;
};

// "r\\d\\d\\...": the folder r and depth folders below it; existing of them are there before.
struct Tree {
  CountingFileSystem files;
  std::string path = "r";
  Tree(size_t depth, size_t existing) {
    files.AddFolder("r");
    for (size_t i = 0; i < depth; ++i) {
      path += "\\d";
      if (i < existing) files.AddFolder(path);
    }
  }
};

// N missing folders are N makes and about log2 N looks, at any depth; before, a walk up looked at each of
// them in turn, at paths as long as the target's.
TEST(MakeFolderPath, MissingFoldersCostOneMakeEachAndLooksLogarithmicInTheirNumber) {
  struct Case {
    size_t depth, existing;
    size_t looks_at_most;
  } cases[] = {
      {2000, 2000, 1},  // all there: one look
      {2000, 1999, 2},  // one missing: the target and its parent
      {2000, 0, 14},    // all missing: 2 + log2(2000) rounded up
      {2000, 1000, 13},
      {2000, 1, 14},
      {1, 0, 2},
      {3, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + ", existing " + std::to_string(c.existing));
    Tree tree(c.depth, c.existing);
    std::string failed = "untouched";
    EXPECT_EQ(MakeFolderPath(tree.files, tree.path, &failed), fs_error::kNone);
    EXPECT_EQ(failed, "untouched");
    EXPECT_EQ(tree.files.made, c.depth - c.existing);
    EXPECT_LE(tree.files.looks, c.looks_at_most);
    EXPECT_LE(tree.files.looked_bytes, c.looks_at_most * tree.path.size());
    FileInfo info;
    EXPECT_EQ(tree.files.MemoryFileSystem::Stat(tree.path, info), fs_error::kNone);
    EXPECT_TRUE(info.IsFolder());
  }
}

// The dry run's plan makes the same folders, outermost first, and looks at the disk below it about as
// often: a folder inside one it has only planned cannot be on the disk.
TEST(MakeFolderPath, ThePlanLooksAtTheDiskAboutLog2NTimes) {
  Tree tree(2000, 700);
  std::vector<std::string> planned;
  PlanFileSystem plan(tree.files, [&](const FileOperation& operation) { planned.push_back(operation.target); });
  EXPECT_EQ(MakeFolderPath(plan, tree.path), fs_error::kNone);
  ASSERT_EQ(planned.size(), 1300u);
  EXPECT_EQ(planned.front(), tree.path.substr(0, 1 + 2 * 701));
  EXPECT_EQ(planned.back(), tree.path);
  EXPECT_LE(tree.files.looks, 2 + 11 + 2u) << "the halving, and the first folder and its parent";
  EXPECT_EQ(tree.files.made, 0u) << "a plan makes nothing";
}

// The first folder that cannot be made ends the chain and is named, however deep it lies; the folders
// before it stay made.
TEST(MakeFolderPath, ADeepChainEndsAtItsFirstFailure) {
  Tree tree(2000, 700);
  tree.files.refused = tree.path.substr(0, std::string("r").size() + 2 * 1200);
  std::string failed;
  EXPECT_EQ(MakeFolderPath(tree.files, tree.path, &failed), fs_error::kAccessDenied);
  EXPECT_EQ(failed, tree.files.refused);
  EXPECT_EQ(tree.files.made, 1199u - 700u) << "the folders between the last existing one and the refused one";
  FileInfo info;
  EXPECT_EQ(tree.files.Stat(tree.files.refused.substr(0, tree.files.refused.size() - 2), info), fs_error::kNone);
}

}  // namespace
