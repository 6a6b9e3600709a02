#include "paths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "../tests/support/scoped_temp_dir.h"
#include "wide.h"

namespace {

// A path of exactly length characters: start, then "a" up to the length.
std::string PathOf(const std::string& start, size_t length) { return start + std::string(length - start.size(), 'a'); }

// Which paths take the prefix, and the form they take. Wine accepts long paths without it, so only this
// shows that the system gets the form Windows needs.
TEST(SystemPath, LongPathsTakeThePrefix) {
  wchar_t current[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_GT(length, 0u);
  std::string here = WideToUtf8(std::wstring_view(current, length));
  if (here.back() != '\\') here += '\\';
  const std::string file259 = PathOf("C:\\x\\", 259), file260 = PathOf("C:\\x\\", 260);
  const std::string folder247 = PathOf("C:\\x\\", 247), folder248 = PathOf("C:\\x\\", 248);
  const std::string long300 = PathOf("C:\\x\\", 300), long1000 = PathOf("C:\\x\\", 1000);
  const std::string unc = PathOf("\\\\server\\share\\", 300);
  const std::string relative = PathOf("rel\\", 300);
  const std::string polish = "C:\\\xC5\x82\xC3\xB3" "d\xC5\xBA\\" + std::string(300, 'a');  // C:\łódź\aaa...
  struct Case { std::string path; bool folder; std::string expected; } cases[] = {
      {"C:\\x\\a.htm", false, "C:\\x\\a.htm"},
      {file259, false, file259},
      {file260, false, "\\\\?\\" + file260},
      {folder247, true, folder247},
      {folder248, true, "\\\\?\\" + folder248},
      {folder248, false, folder248},  // not yet too long for a file
      {long300, false, "\\\\?\\" + long300},
      {long1000, true, "\\\\?\\" + long1000},
      {PathOf("C:/x/", 300), false, "\\\\?\\" + PathOf("C:\\x\\", 300)},  // slashes become backslashes
      {"C:\\x\\y\\..\\" + long300.substr(5), false, "\\\\?\\" + long300},  // ".." is resolved first
      {unc, false, "\\\\?\\UNC\\" + unc.substr(2)},
      {"\\\\?\\" + long300, false, "\\\\?\\" + long300},  // already in the long form
      {"\\\\?\\UNC\\" + unc.substr(2), false, "\\\\?\\UNC\\" + unc.substr(2)},
      {"a.htm", false, "a.htm"},  // relative and short once absolute: as given
      {relative, false, "\\\\?\\" + here + relative},
      {polish, false, "\\\\?\\" + polish},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 40) + "... (" + std::to_string(c.path.size()) + (c.folder ? ", folder)" : ")"));
    EXPECT_EQ(SystemPath(c.path, c.folder), Utf8ToWide(c.expected));
  }
}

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

// The window's checks hold for folders and files past 260 characters too.
TEST(FolderExists, LongPaths) {
  ScopedTempDir t;
  std::wstring folder = Utf8ToWide(t.path());
  while (folder.size() < 300) {
    folder += std::wstring(40, L'f') + L"\\";
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr));
  }
  HANDLE file = CreateFileW((L"\\\\?\\" + folder + L"file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(FolderExists(WideToUtf8(folder)));
  EXPECT_FALSE(FolderExists(WideToUtf8(folder) + "file.txt"));
  EXPECT_TRUE(NamesExistingFile(WideToUtf8(folder) + "file.txt"));
  EXPECT_FALSE(NamesExistingFile(WideToUtf8(folder)));
}

}  // namespace
