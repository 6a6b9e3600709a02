// The file work of a run on the real file system: making folder paths at any depth, copies that never
// leave a part of a file or lose an older one, and the system's texts for errors.
#include "file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "file_operation.h"
#include "memory_file_system.h"
#include "plan_file_system.h"
#include "scoped_temp_dir.h"
#include "win32_file_system.h"

namespace {

uint32_t Make(const std::string& path, std::string* failed = nullptr) {
  Win32FileSystem files;
  return MakeFolderPath(files, path, failed);
}

TEST(MakeFolderPath, MakesMissingFoldersOutermostFirst) {
  ScopedTempDir t;
  EXPECT_EQ(Make(t / "a\\b\\c\\"), 0u);
  EXPECT_TRUE(DirExists(t / "a\\b\\c"));
  ASSERT_TRUE(CreateDirectoryA((t / "x").c_str(), nullptr));
  EXPECT_EQ(Make(t / "x\\y\\z"), 0u);
  EXPECT_TRUE(DirExists(t / "x\\y\\z"));
  EXPECT_EQ(Make(t.path()), 0u);  // exists already
}

TEST(MakeFolderPath, TheEmptyPathNamesNoFolder) { EXPECT_EQ(Make(""), fs_error::kPathNotFound); }

// Adds the folders under folder (ending in a backslash) to rows, as "a", "a\\b".
void AddFolders(const std::string& folder, const std::string& prefix, std::vector<std::string>& rows) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == ".." || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    rows.push_back(prefix + name);
    AddFolders(folder, prefix + name + "\\", rows);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The folders under folder, sorted and joined by "|".
std::string FoldersUnder(const std::string& folder) {
  std::vector<std::string> rows;
  AddFolders(folder, "", rows);
  std::sort(rows.begin(), rows.end());
  std::string listing;
  for (const std::string& row : rows) listing += (listing.empty() ? "" : "|") + row;
  return listing;
}

// The "make folder" operations, their targets joined by "|".
std::string MadeFolders(const std::vector<FileOperation>& operations) {
  std::string made;
  for (const FileOperation& operation : operations)
    if (operation.kind == FileOperation::Kind::kMakeFolder) made += (made.empty() ? "" : "|") + operation.target;
  return made;
}

// A root counts as made and is never asked for; below it every missing folder is made, a relative path's
// first one in the current folder however short its name. The dry run's plan over the disk and the file
// system in memory make the same folders as the disk, and fail at the same one, however the system reads
// the parts of the path.
TEST(MakeFolderPath, EveryFolderBelowTheRootIsMade) {
  struct Case {
    const char* path;
    const char* made;    // the folders made, outermost first, as the plan names them
    const char* listed;  // the folders then found under the current folder
    const char* failed;  // the folder that cannot be made, or nullptr
  } cases[] = {
      {"ex\\sub\\", "ex|ex\\sub", "ex|ex\\sub", nullptr},
      {"ab", "ab", "ab", nullptr},
      {"q\\r", "q|q\\r", "q|q\\r", nullptr},
      {"x", "x", "x", nullptr},
      {"abc", "abc", "abc", nullptr},
      {".\\e", ".\\e", "e", nullptr},
      {"c:", "", "", nullptr},
      {"c:\\", "", "", nullptr},
      {"\\", "", "", nullptr},
      {"\\\\server\\share\\x", "", "", "\\\\server\\share\\x"},
      // "." and ".." parts are read before the disk is: "sub" need not exist, nor be made.
      {"a\\sub\\..\\b", "a|a\\b", "a|a\\b", nullptr},
      {"a\\b\\.", "a|a\\b", "a|a\\b", nullptr},
      // A folder name ending in a blank is made without it as the last part of its path, but inside a
      // longer path it keeps it: the folder after it cannot be made there.
      {"new. \\img", "new. ", "new", "new. \\img"},
  };
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScopedTempDir t;
    ASSERT_TRUE(SetCurrentDirectoryA(t.path().c_str()));
    Win32FileSystem disk;
    std::vector<FileOperation> planned;
    PlanFileSystem plan(disk, [&](const FileOperation& operation) { planned.push_back(operation); });
    MemoryFileSystem memory;
    std::string plan_failed, memory_failed, disk_failed;
    const uint32_t plan_error = MakeFolderPath(plan, c.path, &plan_failed);
    const uint32_t memory_error = MakeFolderPath(memory, c.path, &memory_failed);
    const std::string before = FoldersUnder(t.path());
    const uint32_t disk_error = MakeFolderPath(disk, c.path, &disk_failed);
    const std::string after = FoldersUnder(t.path());
    SetCurrentDirectoryA(saved);
    EXPECT_EQ(before, "") << "the plan made nothing";
    EXPECT_EQ(after, c.listed);
    EXPECT_EQ(MadeFolders(planned), c.made);
    EXPECT_EQ(MadeFolders(memory.Operations()), c.made);
    for (auto [error, failed] : {std::pair{disk_error, disk_failed}, {plan_error, plan_failed},
                                 {memory_error, memory_failed}}) {
      EXPECT_EQ(error != 0, c.failed != nullptr) << error;
      EXPECT_EQ(failed, c.failed ? c.failed : "");
    }
  }
}

TEST(MakeFolderPath, DoubleTrailingBackslashMakesNothing) {
  ScopedTempDir t;
  EXPECT_EQ(Make(t / "out\\\\"), 0u);
  EXPECT_FALSE(DirExists(t / "out"));
}

TEST(MakeFolderPath, FirstFailureEndsTheChainAndNamesTheFolder) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "file", "x"));
  std::string failed;
  EXPECT_NE(Make(t / "file\\sub\\deeper", &failed), 0u);
  EXPECT_EQ(failed, t / "file") << "a file where a folder is wanted cannot be made a folder";
  EXPECT_FALSE(DirExists(t / "file\\sub"));
  EXPECT_NE(Make("q:\\no\\drive", &failed), 0u);
  EXPECT_EQ(failed, "q:\\no");
}

// A relative path starts in the current folder, which exists, so its missing folders are made there.
TEST(MakeFolderPath, RelativePathsAreMadeInTheCurrentFolder) {
  ScopedTempDir t;
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryA(t.path().c_str()));
  uint32_t one = Make("newdir");
  uint32_t two = Make("out\\site\\");
  SetCurrentDirectoryA(saved);
  EXPECT_EQ(one, 0u);
  EXPECT_EQ(two, 0u);
  EXPECT_TRUE(DirExists(t / "newdir"));
  EXPECT_TRUE(DirExists(t / "out\\site"));
}

// Depth costs no stack: 16,000 missing levels under a drive that does not exist end in the first failure.
TEST(MakeFolderPath, AnyDepthEndsInAResult) {
  std::string path = "q:";
  for (int i = 0; i < 16000; ++i) path += "\\b";
  std::string failed;
  EXPECT_NE(Make(path + "\\x.htm", &failed), 0u);
  EXPECT_EQ(failed, "q:\\b");
}

// Removes a chain of single folders, top down: each folder in turn is moved up beside the chain's top and
// then removed empty, so that no call needs a path more than two folders below folder, however deep the
// chain (under Wine no whole path reaches past the 4,096 bytes of its Unix side). Returns how many of the
// folders were found.
size_t RemoveChain(const std::string& folder, const std::vector<std::string>& names) {
  const std::wstring base = L"\\\\?\\" + WideOf(folder, CP_ACP);
  size_t found = 0;
  std::wstring top = base + WideOf(names[0], CP_ACP);
  const DWORD attributes = GetFileAttributesW(top.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) ++found;
  for (size_t i = 1; i < names.size(); ++i) {
    const std::wstring moved = base + L"up" + std::to_wstring(i);
    if (!MoveFileW((top + L"\\" + WideOf(names[i], CP_ACP)).c_str(), moved.c_str())) break;
    ++found;
    RemoveDirectoryW(top.c_str());
    top = moved;
  }
  RemoveDirectoryW(top.c_str());
  return found;
}

// Below its first, each missing folder is made by its name inside the one made before: a chain deeper than
// any whole path reaches under Wine (40 folders of 150 characters, 6,000 in all, where its Unix side takes
// 4,096 bytes) is made whole. Made by whole paths, it stopped at about the 27th folder.
TEST(MakeFolderPath, MakesEachFolderInsideTheOneBefore) {
  ScopedTempDir t;
  std::vector<std::string> names;
  std::string path = t.path();
  for (int i = 0; i < 40; ++i) {
    names.push_back(std::string(146, static_cast<char>('a' + i % 26)) + std::to_string(1000 + i));
    path += names.back() + (i + 1 < 40 ? "\\" : "");
  }
  std::string failed;
  EXPECT_EQ(Make(path, &failed), 0u) << failed.size();
  EXPECT_EQ(RemoveChain(t.path(), names), names.size());
}

// Makes every folder by its whole path, as MakeFolder does: what a chain came to before it was made
// inside the folder before.
class WholePathFileSystem : public Win32FileSystem {
 public:
  uint32_t MakeFolderChain(const std::string& path, const std::vector<size_t>& lengths, size_t& failed) override {
    return FileSystem::MakeFolderChain(path, lengths, failed);
  }
};

// A name that means something else at the end of a whole path than by itself (a trailing dot or blank,
// which a whole path may lose; a device; a wildcard the system refuses; "." and "..") is made by the whole
// path, as are the folders after it: the same folders come out, and the same failure, as when every folder
// is made by its whole path.
TEST(MakeFolderPath, NamesThatDoNotStandAloneAreMadeByTheWholePath) {
  const char* paths[] = {"a\\b.\\c\\d", "a\\b \\c\\d", "a\\b\\c.", "a\\nul\\c", "a\\b*\\c",
                         "a\\.\\b\\..\\c", "a\\b\\..\\..\\c"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    ScopedTempDir made, wanted;
    Win32FileSystem files;
    WholePathFileSystem whole_paths;
    std::string failed, wanted_failed;
    const uint32_t error = MakeFolderPath(files, made / path, &failed);
    const uint32_t wanted_error = MakeFolderPath(whole_paths, wanted / path, &wanted_failed);
    EXPECT_EQ(FoldersUnder(made.path()), FoldersUnder(wanted.path()));
    EXPECT_EQ(error, wanted_error);
    EXPECT_EQ(failed.substr(std::min(failed.size(), made.path().size())),
              wanted_failed.substr(std::min(wanted_failed.size(), wanted.path().size())));
  }
}

struct CopyCase {
  const char* name;
  const char* target_before;  // nullptr: no target
  DWORD target_attributes;
  bool hold_target;           // another handle holds the target open, sharing nothing
  bool source_missing;
  bool copied;
  const char* target_after;   // nullptr: no target
};

TEST(Win32FileSystem, CopyReplacesOnlyWithAWholeFileAndLeavesNoPart) {
  const CopyCase cases[] = {
      {"a new target", nullptr, 0, false, false, true, "new"},
      {"an older target is replaced", "older and longer", 0, false, false, true, "new"},
      {"a read-only target stays", "older", FILE_ATTRIBUTE_READONLY, false, false, false, "older"},
      {"a target held open stays", "older", 0, true, false, false, "older"},
      {"a missing source leaves the target", "older", 0, false, true, false, "older"},
      {"a missing source makes nothing", nullptr, 0, false, true, false, nullptr},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir t;
    ASSERT_TRUE(CreateDirectoryA((t / "out").c_str(), nullptr));
    if (!c.source_missing) {
      ASSERT_TRUE(WriteFileBytes(t / "source.htm", "new"));
    }
    const std::string target = t / "out\\target.htm";
    if (c.target_before) {
      ASSERT_TRUE(WriteFileBytes(target, c.target_before));
    }
    if (c.target_attributes) SetFileAttributesA(target.c_str(), c.target_attributes);
    HANDLE held = c.hold_target ? CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                : INVALID_HANDLE_VALUE;
    Win32FileSystem files;
    const uint32_t error = files.Copy(t / "source.htm", target);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(error == 0, c.copied) << error;
    EXPECT_EQ(FileExists(target), c.target_after != nullptr);
    if (c.target_after) {
      EXPECT_EQ(ReadFileBytes(target), c.target_after);
    }
    // While the run goes on, a replace works in a hidden scratch folder beside the target; once the run has
    // ended, nothing else is left in the target's folder: no replacement half made, no scratch folder.
    WIN32_FIND_DATAA scratch;
    HANDLE scratch_search = FindFirstFileA((t / "out\\~lmx*.dir").c_str(), &scratch);
    if (scratch_search != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(scratch.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
      FindClose(scratch_search);
    }
    files.RunEnded();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((t / "out\\*").c_str(), &found);
    int entries = 0;
    do {
      std::string entry = found.cFileName;
      if (entry != "." && entry != "..") ++entries;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(entries, c.target_after ? 1 : 0);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST(Win32FileSystem, StatAndSearchReportSizesAndAttributes) {
  ScopedTempDir t;
  ASSERT_TRUE(WriteFileBytes(t / "a.htm", "12345"));
  ASSERT_TRUE(CreateDirectoryA((t / "sub").c_str(), nullptr));
  Win32FileSystem files;
  FileInfo info;
  ASSERT_EQ(files.Stat(t / "a.htm", info), 0u);
  EXPECT_EQ(info.size, 5u);
  EXPECT_FALSE(info.IsFolder());
  EXPECT_NE(info.write_time, 0u);
  ASSERT_EQ(files.Stat(t / "sub", info), 0u);
  EXPECT_TRUE(info.IsFolder());
  EXPECT_EQ(files.Stat(t / "missing.htm", info), fs_error::kFileNotFound);
  std::string seen;
  EXPECT_EQ(files.Search(t / "*.htm", [&](const std::string& name, const FileInfo& found) {
    seen += name + "=" + std::to_string(found.size);
  }), 0u);
  EXPECT_EQ(seen, "a.htm=5");
  EXPECT_NE(files.Search(t / "*.none", [](const std::string&, const FileInfo&) { ADD_FAILURE(); }), 0u);
}

TEST(Win32FileSystem, ErrorTextIsTheSystemsWithoutLineEndOrFullStop) {
  Win32FileSystem files;
  for (uint32_t code : {fs_error::kFileNotFound, fs_error::kAccessDenied, 112u, 987654u}) {
    SCOPED_TRACE(code);
    const std::string text = files.ErrorText(code);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  }
}

}  // namespace
