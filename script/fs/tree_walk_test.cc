// The walk through a tree, over the in-memory file system: its order, what it enters, what it cannot list.
#include "tree_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_file_system.h"

namespace {

// Every call of the walk as one text, and a folder it is told not to enter.
class Recorder : public TreeVisitor {
 public:
  explicit Recorder(std::string skip = {}) : skip_(std::move(skip)) {}
  void File(const std::string& relative, const FileInfo& info) override {
    text += "file " + relative + " " + std::to_string(info.size) + "\n";
  }
  bool Enter(const std::string& relative, const FileInfo&) override {
    text += "enter " + relative + "\n";
    // The call is recorded before it is answered, so a refused folder still leaves its "enter"
    // line, but no "leave" line and nothing from inside it. The match is exact: skip has to be
    // spelt as the walk hands it over, below the root and with its closing backslash, as in
    // "img\".
    return relative != skip_;
  }
  void Leave(const std::string& relative) override { text += "leave " + relative + "\n"; }
  void Unlisted(const std::string& relative, uint32_t error) override {
    // For the root the relative path is empty, which leaves two blanks in a row: "unlisted  2".
    text += "unlisted " + relative + " " + std::to_string(error) + "\n";
  }
  std::string text;

 private:
  std::string skip_;
};

// Names are added out of order on purpose of the check: b.htm goes in before a.htm and img before
// empty, yet the walks expected below list them by name. The length of each content is the size
// recorded, so "logo" gives 4.
MemoryFileSystem Site() {
  MemoryFileSystem files;
  files.AddFolder("c:\\site");
  files.AddFile("c:\\site\\b.htm", "bb");
  files.AddFile("c:\\site\\a.htm", "a");
  files.AddFolder("c:\\site\\img");
  files.AddFile("c:\\site\\img\\logo.gif", "logo");
  files.AddFolder("c:\\site\\img\\raw");
  files.AddFile("c:\\site\\img\\raw\\x.tif", "xxx");
  files.AddFolder("c:\\site\\old");
  files.AddFile("c:\\site\\old\\gone.htm", "g");
  files.AddFolder("c:\\site\\empty");
  return files;
}

TEST(TreeWalk, FilesFirstThenEachSubfolderWholeInOrder) {
  struct Case {
    const char* name;
    const char* root;
    const char* skip;
    // Each walk ends in "leave " for the root, even after the root could not be listed.
    const char* walk;
  } cases[] = {
      {"the whole tree", "c:\\site\\", "",
       "file a.htm 1\nfile b.htm 2\nenter empty\\\nleave empty\\\nenter img\\\nfile img\\logo.gif 4\n"
       "enter img\\raw\\\nfile img\\raw\\x.tif 3\nleave img\\raw\\\nleave img\\\nenter old\\\nfile old\\gone.htm 1\n"
       "leave old\\\nleave \n"},
      {"a folder not entered", "c:\\site\\", "img\\",
       "file a.htm 1\nfile b.htm 2\nenter empty\\\nleave empty\\\nenter img\\\nenter old\\\nfile old\\gone.htm 1\n"
       "leave old\\\nleave \n"},
      {"a root below", "c:\\site\\img\\", "", "file logo.gif 4\nenter raw\\\nfile raw\\x.tif 3\nleave raw\\\nleave \n"},
      {"a missing root", "c:\\nothing\\", "", "unlisted  2\nleave \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files = Site();
    Recorder recorder(c.skip);
    WalkTree(files, c.root, recorder);
    // Comparing the whole text also catches a call too many or out of place.
    EXPECT_EQ(recorder.text, c.walk);
  }
}

}  // namespace
