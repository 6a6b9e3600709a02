// The one command-line argument: a copy script taken only when it names an existing file; then neither
// Open nor a drop from the file manager replaces it.
#include <gtest/gtest.h>

#include "lumarix_app.h"
#include "sample_site.h"

namespace {

TEST(Argument, TakenOnlyWhenItNamesAFile) {
  struct Case {
    const char* name;
    std::string arguments;  // raw, after the program's own path; $ stands for the test's folder
    std::string shown;      // the text of Ecfg afterwards, $ as above
    bool taken;
    std::string status;  // the status line's first words: why the script asked for is not shown
  } cases[] = {
      {"an existing script", "$site.lumarix", "$site.lumarix", true, ""},
      {"a missing file", "$missing.lumarix", "$stored.lumarix", false,
       "Script not found: $missing.lumarix - the last script is shown."},
      {"a folder", "$src", "$stored.lumarix", false, "Script not found: $src - the last script is shown."},
      {"quoted, with blanks", "\"$with blank\\my script.lumarix\"", "$with blank\\my script.lumarix", true, ""},
      {"with blanks, unquoted: only the first part counts", "$with blank\\my script.lumarix", "$stored.lumarix", false,
       "Script not found: $with - the last script is shown."},
      {"two arguments", "\"$site.lumarix\" \"$stored.lumarix\"", "$site.lumarix", true, ""},
      {"relative to the current folder", "site.lumarix", "site.lumarix", true, ""},
      {"the stored path itself", "$stored.lumarix", "$stored.lumarix", true, ""},
      {"an empty quoted argument", "\"\"", "$stored.lumarix", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    SampleSite site(app.dir());
    auto in_dir = [&](std::string text) {
      for (size_t at; (at = text.find('$')) != std::string::npos;) text.replace(at, 1, app.dir().path());
      return text;
    };
    CreateDirectoryA((app.dir() / "with blank").c_str(), nullptr);
    WriteLines(app.dir() / "with blank\\my script.lumarix", {"[Setup]"});
    WriteLines(app.dir() / "stored.lumarix", {"[Setup]"});
    app.settings().PutText("Config", app.dir() / "stored.lumarix");

    ASSERT_TRUE(app.Launch(in_dir(c.arguments)));
    EXPECT_EQ(app.Text(kEcfg), in_dir(c.shown));
    EXPECT_EQ(app.Text(kPstatus), in_dir(c.status));
    EXPECT_EQ(app.Enabled(kBBcfg), !c.taken);
    // The file manager takes drops only while Open is enabled.
    EXPECT_EQ((GetWindowLongPtrA(app.window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0, !c.taken);
    EXPECT_TRUE(app.Enabled(kBBgo));
    EXPECT_TRUE(app.InkIs(kEcfg, Ink::kWindowText));
    app.Close();
    ASSERT_TRUE(app.Exits(0));
    EXPECT_EQ(app.settings().Get("Config")->Text(), in_dir(c.shown));
  }
}

// A script path of 10,000 characters (each "hop\.." leaves the path where it was): taken, shown in the box,
// stored, and shown again when restored from the stored settings at the next start. The box is read as it
// is: its whole text (WM_GETTEXT) and its ink on the screen, with the caret where the program left it.
// (Wine's edit control drew such a path as an empty box.)
TEST(Argument, AScriptPathOfTenThousandCharactersIsShownAndRestored) {
  LumarixApp app;
  SampleSite site(app.dir());
  ASSERT_TRUE(CreateDirectoryA((app.dir() / "hop").c_str(), nullptr));
  std::string script = app.dir().path();
  while (script.size() < 10000) script += "hop\\..\\";
  script += "site.lumarix";
  auto shows_text = [&] {
    return WaitUntil([&] { return InkOnScreen(app.control(kEcfg)) == Ink::kWindowText; }, 5000);
  };

  ASSERT_TRUE(app.Launch(Quoted(script)));
  EXPECT_EQ(app.Text(kEcfg), script);
  EXPECT_FALSE(app.Enabled(kBBcfg));  // taken from the command line
  EXPECT_TRUE(app.Enabled(kBBgo));    // the script is found through it
  EXPECT_TRUE(shows_text());
  app.Close();
  ASSERT_TRUE(app.Exits(0));
  EXPECT_EQ(app.settings().GetText("Config"), script);

  ASSERT_TRUE(app.Launch());
  EXPECT_EQ(app.Text(kEcfg), script);
  EXPECT_TRUE(app.Enabled(kBBcfg));
  EXPECT_TRUE(app.Enabled(kBBgo));
  EXPECT_TRUE(shows_text());
  app.Close();
  ASSERT_TRUE(app.Exits(0));
}

// A script in a folder whose name Windows-1252 lacks, given on the command line, read wide: it is taken,
// run (the status line showing the names as written, from a script read in the code page and from one
// read as UTF-8), and stored with the folder as UTF-16 text, which the next start shows again.
TEST(Argument, AScriptPathOutsideTheCodePage) {
  const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";  // Łódź
  struct Case {
    const char* reading;
    std::string lines;                  // the Copy lines, in the script's bytes
    std::vector<std::string> names;     // the files copied and shown, UTF-8
  } cases[] = {
      {"code page", "caf\xE9.htm\r\n", {"caf\xC3\xA9.htm"}},
      {"UTF-8", "caf\xC3\xA9.htm\r\n" + lodz + ".htm\r\n", {"caf\xC3\xA9.htm", lodz + ".htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    LumarixApp app;
    SampleSite site(app.dir(), {});
    for (const std::string& name : c.names) ASSERT_TRUE(WriteFileBytesUtf8(site.src + name, "C"));
    const std::string folder = app.dir() / (lodz + " \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\\");
    const std::string script = folder + "site.lumarix";  // Łódź Москва\site.lumarix
    ASSERT_TRUE(CreateDirectoryW(WideOf(folder).c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytesUtf8(script, ReadFileBytes(site.script) + "[Copy]\r\n" + c.lines));

    app.RecordStatus();
    ASSERT_TRUE(app.Launch(Quoted(script)));
    EXPECT_EQ(app.Text(kEcfg), script);
    EXPECT_FALSE(app.Enabled(kBBcfg));
    EXPECT_TRUE(app.InkIs(kEcfg, Ink::kWindowText));  // found: the path reached the file system whole
    EXPECT_TRUE(app.Shows(kEfld, folder, Ink::kWindowText));
    ASSERT_TRUE(app.Enabled(kBBgo));
    app.Click(kBBgo);
    ASSERT_TRUE(app.Exits(0));
    EXPECT_TRUE(site.Built());
    std::vector<std::string> want = {"Start", "index.htm", "logo.gif", "notes.txt"};
    for (const std::string& name : c.names) {
      EXPECT_EQ(ReadFileBytesUtf8(site.out + name), "C") << name;
      want.push_back(name);
    }
    want.push_back("");
    std::vector<std::string> shown;
    for (const std::string& change : app.StatusChanges()) shown.push_back(change.substr(0, change.find(" on ")));
    EXPECT_EQ(shown, want);
    EXPECT_EQ(app.settings().GetText("Config"), script);
    EXPECT_EQ(app.settings().GetText("Folder"), folder);

    ASSERT_TRUE(app.Launch());
    EXPECT_EQ(app.Text(kEcfg), script);
    EXPECT_EQ(app.Text(kEfld), folder);
    EXPECT_TRUE(app.Enabled(kBBgo));
    app.Close();
    ASSERT_TRUE(app.Exits(0));
  }
}

}  // namespace
