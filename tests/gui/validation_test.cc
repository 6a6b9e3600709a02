// The validation rule: the colours of the two paths and the state of Start as the texts change.
#include <gtest/gtest.h>

#include "lumarix_app.h"
#include "sample_site.h"

namespace {

// One program instance runs through all rows, so each row starts from the texts the row before it
// left. Start follows the script alone: a missing folder turns its own text red, yet `go` stays
// true.
TEST(Validation, ColoursAndStartFollowTheTexts) {
  LumarixApp app;
  SampleSite site(app.dir());
  // Must exist before the last row, which names it without a folder and so resolves it against the
  // program's current folder.
  WriteLines(app.dir() / "other.lumarix", {"[Setup]"});
  ASSERT_TRUE(app.Launch());
  const std::string dir = app.dir().path();
  struct Case {
    const char* name;
    std::string script, folder;
    Ink script_ink, folder_ink;
    bool go;
  } cases[] = {
      {"missing script", dir + "missing.lumarix", site.src, Ink::kRed, Ink::kWindowText, false},
      {"script path naming a folder", dir + "src", site.src, Ink::kRed, Ink::kWindowText, false},
      {"script path naming a folder, with backslash", site.src, site.src, Ink::kRed, Ink::kWindowText, false},
      {"pattern that matches scripts", dir + "*.lumarix", site.src, Ink::kRed, Ink::kWindowText, false},
      {"pattern with ?", dir + "sit?.lumarix", site.src, Ink::kRed, Ink::kWindowText, false},
      {"existing script, missing folder", site.script, dir + "nowhere\\", Ink::kWindowText, Ink::kRed, true},
      {"existing script, folder without backslash", site.script, dir + "src", Ink::kWindowText, Ink::kWindowText, true},
      {"existing script, folder path naming a file", site.script, site.script, Ink::kWindowText, Ink::kRed, true},
      {"script relative to the current folder", "other.lumarix", "src", Ink::kWindowText, Ink::kWindowText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(app.Shows(kEcfg, c.script, c.script_ink));
    EXPECT_TRUE(app.Shows(kEfld, c.folder, c.folder_ink));
    EXPECT_EQ(app.Enabled(kBBgo), c.go);
  }
}

// The file is created and deleted behind the program's back, and each step checks that the shown
// state stays stale until a text really changes.
TEST(Validation, TheDiskIsLookedAtOnlyWhenATextChanges) {
  LumarixApp app;
  ASSERT_TRUE(app.Launch());
  const std::string late = app.dir() / "late.lumarix";
  EXPECT_TRUE(app.Shows(kEcfg, late, Ink::kRed));
  EXPECT_FALSE(app.Enabled(kBBgo));

  ASSERT_TRUE(WriteLines(late, {"[Setup]"}));
  ASSERT_TRUE(app.SetText(kEcfg, late));  // the same text: no change, so no new test
  EXPECT_FALSE(app.Enabled(kBBgo));
  EXPECT_TRUE(app.InkIs(kEcfg, Ink::kRed));

  std::string other_case = late;
  // Upper-cases the path in place. Windows file names ignore case, so the new text still names the
  // same file.
  CharUpperA(other_case.data());
  ASSERT_TRUE(app.SetText(kEcfg, other_case));  // differs in letter case only: a real change
  EXPECT_TRUE(app.Enabled(kBBgo));
  EXPECT_TRUE(app.InkIs(kEcfg, Ink::kWindowText));

  // Deleting the file changes no text, so Start stays enabled although the script is gone.
  ASSERT_TRUE(DeleteFileA(late.c_str()));
  EXPECT_TRUE(app.Enabled(kBBgo));
  // Only the folder text is set here, yet the script turns red and Start goes off.
  ASSERT_TRUE(app.SetText(kEfld, app.dir().path()));  // a change of the other text tests both again
  EXPECT_FALSE(app.Enabled(kBBgo));
  EXPECT_TRUE(app.InkIs(kEcfg, Ink::kRed));
}

}  // namespace
