// Starting the program: the window as designed, the stored settings, show states, and stored values of the
// wrong type.
#include <gtest/gtest.h>

#include "lumarix_app.h"
#include "sample_site.h"

namespace {

/// A control's rectangle relative to the main window's client area.
RECT PlaceInClient(HWND window, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(Start, FirstStartWithNothingStored) {
  LumarixApp app;
  ASSERT_TRUE(app.Launch());
  EXPECT_EQ(TextOf(app.window()), "Lumarix v1.0.0.0");
  // The task bar and Alt+Tab list a program's visible windows that have no owner and are no tool windows,
  // each by its title: here one entry, the main window's owner, reading the application title.
  std::vector<std::string> entries;
  for (HWND w : TopLevelWindows(app.pid(), nullptr))
    if (!GetWindow(w, GW_OWNER) && !(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) entries.push_back(TextOf(w));
  EXPECT_EQ(entries, std::vector<std::string>{"Lumarix"});
  HWND entry = GetWindow(app.window(), GW_OWNER);
  EXPECT_EQ(TextOf(entry), "Lumarix");
  EXPECT_FALSE(GetWindowLongA(app.window(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  RECT client{};
  GetClientRect(app.window(), &client);
  EXPECT_EQ(client.right, 634);
  EXPECT_EQ(client.bottom, 161);

  struct Design {
    int id;
    const char* text;
    int left, top, width, height;
  } design[] = {
      {kLcfg, "Configuration file (.lumarix)", 0, 0, 0, 0},  // labels are fitted to their text
      {kEcfg, "", 0, 16, 537, 24},
      {kBBcfg, "Open", 544, 12, 89, 33},
      {kLfld, "Destination folder", 0, 48, 0, 0},
      {kEfld, "", 0, 64, 441, 24},
      {kBBfld, "Select", 448, 60, 89, 33},
      {kBBgo, "Start", 544, 60, 89, 33},
      {kLsrc, "", 0, 102, 441, 16},
      {kLdst, "", 0, 118, 441, 16},
      {kBBcheck, "&Check", 448, 100, 89, 33},
      {kBBpreview, "&Preview", 544, 100, 89, 33},
      {kPstatus, "", 0, 140, 634, 21},
  };
  for (const Design& d : design) {
    SCOPED_TRACE(testing::Message() << "control " << d.id);
    ASSERT_NE(app.control(d.id), nullptr);
    EXPECT_EQ(app.Text(d.id), d.text);
    RECT r = PlaceInClient(app.window(), app.control(d.id));
    EXPECT_EQ(r.left, d.left);
    EXPECT_EQ(r.top, d.top);
    if (d.width) {
      EXPECT_EQ(r.right - r.left, d.width);
      EXPECT_EQ(r.bottom - r.top, d.height);
    }
  }
  EXPECT_TRUE(app.Enabled(kBBcfg));
  EXPECT_TRUE(app.Enabled(kBBfld));
  EXPECT_FALSE(app.Enabled(kBBgo));
  EXPECT_FALSE(app.Enabled(kBBcheck));
  EXPECT_FALSE(app.Enabled(kBBpreview));
  // The list is there for Preview and Check, hidden until asked for.
  EXPECT_FALSE(IsWindowVisible(app.control(kLVlist)));
  EXPECT_FALSE(IsWindowVisible(app.control(kLlist)));
  EXPECT_TRUE(app.StatusBackgroundIs(GetSysColor(COLOR_BTNFACE)));

  // The key is made at the start and filled at the exit; the file type names this copy.
  EXPECT_EQ(app.settings().ValueCount(), 0);
  auto command = RegistryKey("Lumarix-Config.1\\shell\\open\\command", HKEY_CLASSES_ROOT).Get("");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->Text(), Quoted(app.exe_path()) + " \"%1\"");

  const RECT placed = app.WindowRect();
  app.Close();
  ASSERT_TRUE(app.Exits(0));
  EXPECT_EQ(app.settings().Get("WinTop")->Number(), placed.top);
  EXPECT_EQ(app.settings().Get("WinLeft")->Number(), placed.left);
  EXPECT_EQ(app.settings().Get("Folder")->Text(), "");
  EXPECT_EQ(app.settings().Get("Config")->Text(), "");
}

// Installed in a folder whose name the code page lacks (...\Программы\Lumarix\), the program registers its
// whole path as the open command, read back wide; opening a script through the shell then starts it with
// that script, which runs.
TEST(Start, FromAFolderTheCodePageLacksTheFileTypeOpensScripts) {
  const std::string programs = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B";  // Программы
  LumarixApp app(programs + "\\Lumarix\\");
  SampleSite site(app.dir());
  ASSERT_TRUE(app.Launch());
  EXPECT_EQ(RegistryKey("Lumarix-Config.1\\shell\\open\\command", HKEY_CLASSES_ROOT).GetText(""),
            Quoted(app.exe_path()) + " \"%1\"");
  app.Close();
  ASSERT_TRUE(app.Exits(0));

  ASSERT_TRUE(app.OpenThroughTheShell(site.script));
  ASSERT_TRUE(app.WaitForWindow());
  EXPECT_EQ(app.Text(kEcfg), site.script);
  EXPECT_FALSE(app.Enabled(kBBcfg));
  ASSERT_TRUE(app.Enabled(kBBgo));
  app.Click(kBBgo);
  ASSERT_TRUE(app.Exits(0));
  EXPECT_TRUE(site.Built());
}

TEST(Start, StoredTextsAreRestoredAndTested) {
  struct Case {
    const char* name;
    bool present;
    Ink ink;
    bool go;
  } cases[] = {
      {"existing script and folder", true, Ink::kWindowText, true},
      {"script and folder gone", false, Ink::kRed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    SampleSite site(app.dir());
    const std::string script = c.present ? site.script : app.dir() / "gone.lumarix";
    const std::string folder = c.present ? site.src : app.dir() / "gone\\";
    app.settings().PutText("Folder", folder);
    app.settings().PutText("Config", script);
    ASSERT_TRUE(app.Launch());
    EXPECT_EQ(app.Text(kEcfg), script);
    EXPECT_EQ(app.Text(kEfld), folder);
    EXPECT_TRUE(app.InkIs(kEcfg, c.ink));
    EXPECT_TRUE(app.InkIs(kEfld, c.ink));
    EXPECT_EQ(app.Enabled(kBBgo), c.go);
    EXPECT_TRUE(app.Enabled(kBBcfg));
  }
}

TEST(Start, StoredPositionPlacesTheWindow) {
  struct Case {
    const char* name;
    bool top_stored, left_stored;
    int top, left;
  } cases[] = {
      {"both edges", true, true, 140, 210},
      {"left of and above the screen", true, true, -12, -37},
      {"only the top", true, false, 170, 0},
      {"only the left", false, true, 0, 95},
  };
  // Where the system puts a window of ours when nothing is stored.
  RECT system_choice{};
  {
    LumarixApp fresh;
    ASSERT_TRUE(fresh.Launch());
    system_choice = fresh.WindowRect();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    if (c.top_stored) app.settings().PutNumber("WinTop", c.top);
    if (c.left_stored) app.settings().PutNumber("WinLeft", c.left);
    ASSERT_TRUE(app.Launch());
    const RECT r = app.WindowRect();
    EXPECT_EQ(r.top, c.top_stored ? c.top : system_choice.top);
    EXPECT_EQ(r.left, c.left_stored ? c.left : system_choice.left);
    EXPECT_EQ(r.right - r.left, system_choice.right - system_choice.left);
    EXPECT_EQ(r.bottom - r.top, system_choice.bottom - system_choice.top);
    app.Close();
    ASSERT_TRUE(app.Exits(0));
    EXPECT_EQ(app.settings().Get("WinTop")->Number(), r.top);
    EXPECT_EQ(app.settings().Get("WinLeft")->Number(), r.left);
  }
}

TEST(Start, StoredValueOfTheWrongTypeIsReportedAndRepairedAtExit) {
  struct Case {
    DWORD type;
    std::string bytes;
    const char* message;
  } cases[] = {
      {REG_SZ, std::string("abc", 4), "Invalid data type for 'WinTop'"},
      {REG_SZ, std::string("abcdefgh", 9), "Failed to get data for 'WinTop'"},
      {REG_BINARY, std::string("\x01\x02\x03\x04", 4), "Invalid data type for 'WinTop'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    LumarixApp app;
    SampleSite site(app.dir());
    app.settings().Put("WinTop", c.type, c.bytes);
    app.settings().PutText("Folder", site.src);
    app.settings().PutText("Config", site.script);
    // The reading stops at WinTop, and the rest of the start-up, the argument included, is skipped.
    ASSERT_TRUE(app.Start(Quoted(site.script)));
    EXPECT_TRUE(app.ErrorBoxSays(c.message));
    ASSERT_TRUE(app.WaitForWindow());
    EXPECT_EQ(app.Text(kEcfg), "");
    EXPECT_EQ(app.Text(kEfld), "");
    EXPECT_TRUE(app.Enabled(kBBcfg));
    EXPECT_FALSE(app.Enabled(kBBgo));
    const RECT r = app.WindowRect();
    app.Close();
    ASSERT_TRUE(app.Exits(0));
    EXPECT_EQ(app.settings().Get("WinTop")->Number(), r.top);
    EXPECT_EQ(app.settings().Get("Folder")->Text(), "");
    EXPECT_EQ(app.settings().Get("Config")->Text(), "");
  }
}

TEST(Start, ShowStateOfTheStart) {
  struct Case {
    const char* name;
    WORD show;
    bool zoomed, iconic;
  } cases[] = {
      {"maximised", SW_SHOWMAXIMIZED, true, false},
      {"minimised without activation", SW_SHOWMINNOACTIVE, false, true},
      {"minimised", SW_SHOWMINIMIZED, false, false},  // every other state shows the window normally
      {"hidden", SW_HIDE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LumarixApp app;
    ASSERT_TRUE(app.Launch("", c.show));
    EXPECT_TRUE(WaitUntil([&] { return (IsZoomed(app.window()) != FALSE) == c.zoomed; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return (IsIconic(app.window()) != FALSE) == c.iconic; }, 5000));
    app.Close();
    EXPECT_TRUE(app.Exits(0));
  }
}

}  // namespace
