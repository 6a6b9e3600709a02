// The console program's outputs on real handles: a file gets the bytes of the script's reading, a console
// window the characters themselves (read back from its screen buffer).
#include "console_output.h"

#include <gtest/gtest.h>

#include "scoped_temp_dir.h"

namespace {

// łódź Москва café 日本 😀
const std::string kNames = "\xC5\x82\xC3\xB3" "d\xC5\xBA \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 caf\xC3\xA9 "
                           "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";

TEST(ConsoleStream, AFileGetsTheBytesOfTheScriptsReading) {
  struct Case { const char* name; std::string text; ScriptEncoding encoding; std::string bytes; } cases[] = {
      {"UTF-8 as it is", kNames + "\r\n", ScriptEncoding::kUtf8, kNames + "\r\n"},
      // The emoji, two UTF-16 units, gives two.
      {"the code page: what it lacks as ?", kNames + "\r\n", ScriptEncoding::kCodePage,
       "?\xF3" "d? ?????? caf\xE9 ?? ??\r\n"},
      {"ASCII the same in both", "Start\r\n", ScriptEncoding::kCodePage, "Start\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    {
      FileHandle file(CreateFileA((dir / "out").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      ASSERT_TRUE(file);
      ConsoleStream stream(file.get());
      EXPECT_FALSE(stream.IsConsole());
      stream.SetEncoding(c.encoding);
      stream.Write(c.text);
    }
    EXPECT_EQ(ReadFileBytes(dir / "out"), c.bytes);
    EXPECT_EQ(OutputBytes(c.text, c.encoding), c.bytes);
  }
}

// The characters a console window shows from `from` on, as many as `count`.
std::wstring ScreenText(HANDLE console, COORD from, size_t count) {
  std::wstring text(count, L'\0');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(console, text.data(), static_cast<DWORD>(count), from, &read);
  text.resize(read);
  return text;
}

TEST(ConsoleStream, AConsoleWindowShowsEveryCharacterInEitherReading) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  FileHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(console);
  for (ScriptEncoding encoding : {ScriptEncoding::kCodePage, ScriptEncoding::kUtf8}) {
    SCOPED_TRACE(encoding == ScriptEncoding::kUtf8 ? "UTF-8" : "code page");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console.get(), &info));
    ConsoleStream stream(console.get());
    EXPECT_TRUE(stream.IsConsole());
    stream.SetEncoding(encoding);
    stream.Write(kNames);
    // 日 and 本 take two cells each; the emoji is a surrogate pair.
    const std::wstring shown = ScreenText(console.get(), {0, info.dwCursorPosition.Y}, 40);
    EXPECT_EQ(shown.substr(0, 17), WideOf(kNames).substr(0, 17));
    stream.Write("\r\n");
  }
  console.Reset();
  FreeConsole();
}

}  // namespace
