/*
 * Runs real message boxes and forms on the desktop and checks what the user would see of them. A
 * box blocks the thread that shows it, so a Helper started beforehand reads and closes it
 * meanwhile. The form tests share one order: create the form, queue a click or close message, then
 * call Run, whose loop meets that message and reaches the handler under test. Run destroys the
 * form before it returns, so handlers copy what they observe into locals, and those are checked
 * afterwards.
 */
#include "application.h"

#include <gtest/gtest.h>

#include "../lib/error.h"
#include "ui_test_support.h"

namespace ui {
namespace {

using testing::Helper;
using testing::SampleForm;
using testing::TakeErrorBox;

TEST(ErrorBoxText, FullStopAfterACharacterAboveTheFullStop) {
  // The last byte alone decides: ")" is 41, "," 44 and "-" 45, all below 46, so nothing is added.
  // The byte 0xE9 has to count as 233; read as a signed char it would be -23 and get no full stop.
  struct Case { const char* message; const char* shown; } cases[] = {
      {"File not found", "File not found."},
      {"I/O error 5", "I/O error 5."},
      {"Cannot create file c:\\out\\a.htm", "Cannot create file c:\\out\\a.htm."},
      {"Invalid data type for 'WinTop'", "Invalid data type for 'WinTop'"},  // apostrophe, 39
      {"Ends already.", "Ends already."},                                    // full stop, 46
      {"ends in a blank ", "ends in a blank "},
      {"(x)", "(x)"}, {"a,", "a,"}, {"a-", "a-"},
      {"a/", "a/."},                                                         // slash, 47
      {"caf\xE9", "caf\xE9."},                                               // a byte above 127
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorBoxText(c.message), c.shown);
  }
}

/// The text without the line breaks that the box inserts into long words.
std::string WithoutLineBreaks(std::string text) {
  // Removes every line feed, so a message compared this way must contain none of its own.
  std::erase(text, '\n');
  return text;
}

TEST(Application, ErrorBoxIsCaptionedWithTheTitleAndHasOneButton) {
  App().SetTitle("Lumarix");
  // A text of 32,767 characters or more makes the system's box fail when OK is pressed.
  const std::string path = "c:\\out\\" + std::string(40000, 'x') + "\\a.htm";
  // The long case is cut to exactly 1,024 characters: 3 for "...", leaving 1,021, of which 511 go
  // to the start and 510 to the end. The start is 19 + 7 characters of wording and folder plus 485
  // x; the end is 503 x plus the 7 of "\a.htm.", the added full stop included. This split holds on
  // a monitor tall enough that the box needs no further shortening.
  struct Case { std::string message; std::string shown; } cases[] = {
      {"Stream write error", "Stream write error."},
      {"Failed to set data for 'Config'", "Failed to set data for 'Config'"},
      {"", ""},
      // UTF-8 with characters the code page lacks: shown whole (Łódź, Москва).
      {"Cannot create file C:\\\xC5\x81\xC3\xB3" "d\xC5\xBA\\\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
       "Cannot create file C:\\\xC5\x81\xC3\xB3" "d\xC5\xBA\\\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0."},
      {"Cannot create file " + path,
       "Cannot create file c:\\out\\" + std::string(485, 'x') + "..." + std::string(503, 'x') + "\\a.htm."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 40));
    std::optional<std::string> shown;
    bool one_button = false;
    {
      // The inner block destroys the helper before its results are read below.
      Helper helper([&] {
        if (HWND box = testing::WaitForWindow("#32770", "Lumarix")) {
          one_button = GetDlgItem(box, IDOK) && !GetDlgItem(box, IDCANCEL) && !GetDlgItem(box, IDNO);
        }
        shown = TakeErrorBox();
      });
      App().ShowError(c.message);
    }
    // The fallback "?" makes a box that never appeared fail even the case whose expected text is
    // empty.
    EXPECT_EQ(WithoutLineBreaks(shown.value_or("?")), c.shown);
    EXPECT_LE(WithoutLineBreaks(shown.value_or("")).size(), kErrorBoxTextMax);
    EXPECT_TRUE(one_button);
  }
}

// The box wraps its text only at blanks and grows as wide as its longest word: a path of thousands of
// characters without a blank made it 6,000 pixels wide, starting off the screen.
TEST(Application, ErrorBoxForAWordWiderThanTheScreenFitsOnTheScreen) {
  App().SetTitle("Lumarix");
  // Each letter takes three bytes in UTF-8 but one UTF-16 unit, so 2,000 of them exceed the limit
  // of 1,024 units and the text is shortened as well as broken.
  std::string wide_letters;
  for (int i = 0; i < 2000; ++i) wide_letters += "\xEF\xBC\xB7";  // FULLWIDTH LATIN CAPITAL LETTER W
  // An empty expected text means that only the box's place and the line breaks are checked. For
  // the long path, 22 characters and 489 x make the start of 511, and 509 x with the full stop
  // make the end of 510.
  struct Case { const char* name; std::string message; std::string shown; bool broken; } cases[] = {
      {"a path of 5,000 characters", "Cannot create file c:\\" + std::string(5000, 'x'),
       "Cannot create file c:\\" + std::string(489, 'x') + "..." + std::string(509, 'x') + ".", true},
      {"wide letters", "Cannot open " + wide_letters, "", true},
      {"a path that fits", "Cannot create file c:\\out\\index.htm", "Cannot create file c:\\out\\index.htm.", false},
  };
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // With no main form the box has no owner and is measured for the primary monitor, so its bounds
  // are compared with that one.
  GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& screen = monitor.rcMonitor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> shown;
    RECT box_rect{};
    {
      Helper helper([&] {
        if (HWND box = testing::WaitForWindow("#32770", "Lumarix")) GetWindowRect(box, &box_rect);
        shown = TakeErrorBox();
      });
      App().ShowError(c.message);
    }
    // Stops here without a text, since the checks below dereference it.
    ASSERT_TRUE(shown);
    EXPECT_GE(box_rect.left, screen.left);
    EXPECT_GE(box_rect.top, screen.top);
    EXPECT_LE(box_rect.right, screen.right);
    EXPECT_LE(box_rect.bottom, screen.bottom);
    // A rectangle left at all zeros, because no box was found, could pass the four bounds checks;
    // this one catches it.
    EXPECT_GT(box_rect.right - box_rect.left, 100);
    EXPECT_EQ(shown->find('\n') != std::string::npos, c.broken);
    if (!c.shown.empty()) {
      EXPECT_EQ(WithoutLineBreaks(*shown), c.shown);
    }
  }
}

/// A sample form that runs the given handlers on creation and destruction.
struct ScriptedForm : SampleForm {
  // The handlers must be in place when the constructor ends, because CreateForm raises the
  // creation event before it returns the form. A nullptr argument leaves the handler empty.
  ScriptedForm(std::function<void()> on_create, std::function<void()> on_destroy) {
    OnCreate = std::move(on_create);
    OnDestroy = std::move(on_destroy);
  }
};

TEST(Application, ClosingEndsTheLoopAndDestroysTheFormAfterHidingIt) {
  ScriptedForm* form = nullptr;
  int destroyed = 0;
  // Both start at the value that fails the test, so a destruction event that never ran cannot
  // pass.
  bool visible_then = true, controls_then = false;
  form = App().CreateForm<ScriptedForm>(nullptr, [&] {
    ++destroyed;
    visible_then = IsWindowVisible(form->Handle());
    controls_then = IsWindow(form->edit.Handle()) && IsWindow(form->panel.Handle());
  });
  // Kept apart from the form, because the handle is still tested after Run has deleted the object.
  HWND handle = form->Handle();
  EXPECT_FALSE(IsWindowVisible(handle));
  bool shown_while_running = false;
  form->button.OnClick = [&] {
    shown_while_running = IsWindowVisible(handle);
    // Posted rather than sent, so the click handler returns before the close begins.
    PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
  };
  testing::PostClick(form->button.Handle());
  EXPECT_EQ(App().Run(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(shown_while_running);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(visible_then);
  EXPECT_TRUE(controls_then);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(App().MainForm(), nullptr);
}

TEST(Application, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
  auto* form = App().CreateForm<ScriptedForm>(nullptr, nullptr);
  int clicks = 0;
  // The first click throws and brings up the error box; the second, posted after the box was
  // taken, can only end the loop if it survived the exception.
  form->button.OnClick = [&] {
    if (++clicks == 1) throw Error("Cannot create file x");
    App().Terminate();
  };
  std::optional<std::string> shown;
  HWND button = form->button.Handle();
  {
    Helper helper([&] {
      testing::PostClick(button);
      shown = TakeErrorBox();
      testing::PostClick(button);
    });
    EXPECT_EQ(App().Run(SW_SHOWNORMAL), 0);
  }
  EXPECT_EQ(shown, "Cannot create file x.");
  EXPECT_EQ(clicks, 2);
}

TEST(Application, AnErrorInCreationOrDestructionSkipsTheRestOfThatHandlerOnly) {
  int create_steps = 0, destroy_steps = 0;
  std::optional<std::string> on_create, on_destroy;
  ScriptedForm* form = nullptr;
  {
    // The creation error is shown inside CreateForm, so the helper has to be waiting before that
    // call.
    Helper helper([&] { on_create = TakeErrorBox(); });
    form = App().CreateForm<ScriptedForm>(
        [&] {
          ++create_steps;
          throw Error("Invalid data type for 'WinTop'");
          ++create_steps;
        },
        [&] {
          ++destroy_steps;
          throw Error("Failed to set data for 'WinTop'");
          ++destroy_steps;
        });
  }
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(on_create, "Invalid data type for 'WinTop'");
  // One step means that the handler ran once and stopped at the throw; a second run would make it
  // 2.
  EXPECT_EQ(create_steps, 1);
  HWND handle = form->Handle();
  // Waits in the queue until Run starts its loop. The destruction error then appears after that
  // loop has ended, still within Run, which is why the second helper spans the call.
  PostMessageA(handle, WM_CLOSE, 0, 0);
  {
    Helper helper([&] { on_destroy = TakeErrorBox(); });
    EXPECT_EQ(App().Run(SW_SHOWNORMAL), 0);
  }
  EXPECT_EQ(on_destroy, "Failed to set data for 'WinTop'");
  EXPECT_EQ(destroy_steps, 1);
  EXPECT_FALSE(IsWindow(handle));
}

// The task bar and Alt+Tab show a program's visible windows that have no owner and are no tool windows,
// each with its title; a screen without a task bar can still show which window that is.
TEST(Application, TaskBarEntryIsTheApplicationWindowWithTheTitle) {
  App().SetTitle("Lumarix");
  auto* form = App().CreateForm<ScriptedForm>(nullptr, nullptr);
  // Differs from the title, so that reading the form's caption by mistake would fail the check on
  // the owner's title.
  form->SetCaption("Lumarix v1.0.0.0");
  HWND main = form->Handle();
  // These start at values the checks below reject, so the test fails if the click handler never
  // runs.
  HWND owner = nullptr, owner_of_owner = main;
  std::string owner_title;
  bool owner_visible = false, owner_tool = true, main_app = true, main_active = false;
  LONG_PTR owner_size = -1;
  form->button.OnClick = [&] {
    owner = GetWindow(main, GW_OWNER);
    owner_title = testing::WindowText(owner);
    owner_visible = IsWindowVisible(owner);
    owner_of_owner = GetWindow(owner, GW_OWNER);
    owner_tool = GetWindowLongA(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW;
    main_app = GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_APPWINDOW;
    RECT r{};
    GetWindowRect(owner, &r);
    owner_size = (r.right - r.left) * (r.bottom - r.top);
    // Chosen in the task bar, the entry hands the activation on to the main form.
    SetActiveWindow(owner);
    // The application window answers its activation by posting a message to itself, so the main
    // form becomes active only once the queue has been handled.
    testing::Pump();
    main_active = GetActiveWindow() == main;
    App().Terminate();
  };
  testing::PostClick(form->button.Handle());
  App().Run(SW_SHOWNORMAL);
  // The application window outlives Run, which only hides it, so its handle can still be compared
  // here.
  EXPECT_EQ(owner, App().Handle());
  EXPECT_EQ(owner_title, "Lumarix");
  EXPECT_TRUE(owner_visible);
  EXPECT_EQ(owner_of_owner, nullptr);
  EXPECT_FALSE(owner_tool);
  EXPECT_FALSE(main_app);
  EXPECT_EQ(owner_size, 0);
  EXPECT_TRUE(main_active);
  EXPECT_FALSE(IsWindowVisible(App().Handle())) << "the entry goes with the main form";
}

TEST(Application, ShowCommandMaximisesMinimisesOrShowsNormally) {
  // Only two of these commands change the form's state: SW_SHOWMINIMIZED, unlike
  // SW_SHOWMINNOACTIVE, gives a normal window, and even SW_HIDE shows the form.
  struct Case { int command; bool zoomed; bool iconic; } cases[] = {
      {SW_SHOWMAXIMIZED, true, false},
      {SW_SHOWMINNOACTIVE, false, true},
      {SW_SHOWMINIMIZED, false, false},
      {SW_SHOWDEFAULT, false, false},
      {SW_HIDE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each round needs a new form, as Run destroys the one it showed.
    auto* form = App().CreateForm<ScriptedForm>(nullptr, nullptr);
    bool zoomed = false, iconic = false, visible = false;
    form->button.OnClick = [&] {
      zoomed = IsZoomed(form->Handle());
      iconic = IsIconic(form->Handle());
      visible = IsWindowVisible(form->Handle());
      App().Terminate();
    };
    testing::PostClick(form->button.Handle());
    App().Run(c.command);
    // Holds for the minimised case too: a minimised window still counts as visible to
    // IsWindowVisible.
    EXPECT_TRUE(visible);
    EXPECT_EQ(zoomed, c.zoomed);
    EXPECT_EQ(iconic, c.iconic);
  }
}

}  // namespace
}  // namespace ui
