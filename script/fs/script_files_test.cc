// The script and text files themselves: error messages, buffered writing, and a real write failure.
#include <gtest/gtest.h>

#include "../../lib/error.h"
#include "scoped_temp_dir.h"
#include "script_files.h"

namespace {

TEST(ScriptFiles, ReadErrorMessages) {
  struct Case { unsigned long code; const char* want; } cases[] = {
      {2, "File not found"}, {3, "Invalid filename"}, {4, "Too many open files"}, {5, "File access denied"},
      {32, "I/O error 32"},  {0, "I/O error 0"},      {1392, "I/O error 1392"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ReadErrorMessage(c.code), c.want);
  }
}

TEST(ScriptFiles, ScriptFileReadsEveryByteAndLetsOthersRead) {
  ScopedTempDir dir;
  std::string bytes(100000, 'a');
  bytes[5] = '\0';
  bytes[99999] = '\x1a';
  WriteFileBytes(dir / "s.lumarix", bytes);
  ScriptFile file(dir / "s.lumarix");
  EXPECT_EQ(ReadFileBytes(dir / "s.lumarix"), bytes);  // another reader may open it meanwhile
  HANDLE writer = CreateFileA((dir / "s.lumarix").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);  // but not write it
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  std::string got;
  char buffer[7000];
  while (size_t n = file.Read(buffer, sizeof buffer)) got.append(buffer, n);
  EXPECT_TRUE(got == bytes);
}

TEST(ScriptFiles, TextFileWriterBuffersAndReplaces) {
  ScopedTempDir dir;
  std::string path = dir / "t.txt";
  WriteFileBytes(path, std::string(50, 'o'));
  std::string want;
  {
    TextFileWriter file(path, 16);
    // Others may not even read the file while it is being written.
    EXPECT_EQ(ReadFileBytes(path), "<missing>");
    for (std::string piece : {"abc", "", "0123456789abcdef", "0123456789abcdefXYZ", "q", "rest of it"}) {
      file.Write(piece);
      want += piece;
    }
    file.Flush();
  }
  EXPECT_EQ(ReadFileBytes(path), want);
}

// The Unix device that always reports a full disk, as Wine shows it on drive Z:: the message names the file
// and the system's reason.
TEST(ScriptFiles, FullDiskGivesStreamWriteError) {
  try {
    TextFileWriter file("Z:\\dev\\full");
    file.Write("a line\r\n");
    file.Flush();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Stream write error Z:\\dev\\full: " + SystemReason(ERROR_DISK_FULL));
  }
}

}  // namespace
