/*
 * Runs LoadSettings and SaveSettings against the real registry, with a recording object in the
 * place of the window. Each test seeds keys as raw types and bytes, so that it can also store what
 * SaveSettings would not write, then calls the code and checks the calls the host logged and,
 * where it matters, the bytes left in the registry. The fixture gives every test a fresh settings
 * key and no file-type keys; inside one test the rows of a table share those keys, so what an
 * earlier row left behind is still there unless the test deletes or overwrites it.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "registry.h"
#include "registry_test_support.h"

namespace {

using namespace std::string_literals;
using regtest::Bytes;
using regtest::RawValue;
using Calls = std::vector<std::string>;

// Stands in for the main window: hands out what a test put in and logs every call, so a test sees what
// was set, what was asked for, and in which order.
class RecordingHost : public SettingsHost {
 public:
  int top = 0, left = 0;
  std::string folder, config;
  Calls calls;
  // Runs inside the getter, before its value is handed back, so a test can change the registry
  // between the opening of the key and the write of that value.
  std::function<void(const std::string&)> on_call;  // runs on every call, after it is logged

  int WindowTop() override {
    Log("WindowTop");
    return top;
  }
  int WindowLeft() override {
    Log("WindowLeft");
    return left;
  }
  std::string FolderText() override {
    Log("FolderText");
    return folder;
  }
  std::string ConfigText() override {
    Log("ConfigText");
    return config;
  }
  // The assignment sits inside the argument, so the member already holds the new value when the
  // call is logged and the hook runs.
  void SetWindowTop(int value) override { Log("SetWindowTop " + std::to_string(top = value)); }
  void SetWindowLeft(int value) override { Log("SetWindowLeft " + std::to_string(left = value)); }
  void SetFolderText(const std::string& text) override { Log("SetFolderText " + (folder = text)); }
  void SetConfigText(const std::string& text) override { Log("SetConfigText " + (config = text)); }

 private:
  void Log(const std::string& call) {
    calls.push_back(call);
    // Calling an empty std::function throws, and most tests set no hook.
    if (on_call) on_call(call);
  }
};

// These repeat the keys in settings.cc without the leading backslash, which the regtest helpers do
// not take. The command key lies below kTypeKey, so deleting or checking the other three covers it
// too.
const char kMimeKey[] = "MIME\\Database\\Content Type\\application/x-lumarix";
const char kExtensionKey[] = ".lumarix";
const char kTypeKey[] = "Lumarix-Config.1";
const char kCommandKey[] = "Lumarix-Config.1\\shell\\open\\command";

// Each test names its program lmxtest_<pid>_<n>, so it has a settings key of its own; the file-type keys
// are shared, so every test starts without them. All are deleted at the end.
class SettingsTest : public testing::Test {
 protected:
  // Adding a key deletes it at once as well as at the end, so leftovers of an earlier run cannot
  // make a test pass or fail.
  SettingsTest() : program_{"C:\\Tools\\", regtest::UniqueName()}, key_(KeyOf(program_)) {
    cleanup_.Add(HKEY_CURRENT_USER, key_);
    for (const char* key : {kMimeKey, kExtensionKey, kTypeKey}) cleanup_.Add(HKEY_CLASSES_ROOT, key);
  }

  // Must follow SettingsKeyPath in settings.cc, apart from the leading backslash; otherwise the
  // tests seed and read a key the code never touches.
  static std::string KeyOf(const RegistrationPaths& program) {
    return "Software\\Quendalith\\" + program.exe_base_name;
  }
  // A failed assertion here leaves only this helper: the test is marked as failed but carries on.
  void Seed(const std::string& name, DWORD type, const std::string& data) {
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, key_, name, type, data));
  }
  // Gives nothing for a missing value, which compares unequal to any RawValue, so an expectation
  // on a value also proves that it exists.
  std::optional<RawValue> Stored(const std::string& name) { return regtest::ReadRaw(HKEY_CURRENT_USER, key_, name); }
  static std::optional<RawValue> Class(const std::string& key, const std::string& name) {
    return regtest::ReadRaw(HKEY_CLASSES_ROOT, key, name);
  }
  // True only when all three keys are missing. Its opposite therefore says that at least one
  // exists, not that the registration is complete.
  static bool NothingRegistered() {
    for (const char* key : {kMimeKey, kExtensionKey, kTypeKey}) {
      if (regtest::KeyExists(HKEY_CLASSES_ROOT, key)) return false;
    }
    return true;
  }
  // The message LoadSettings or SaveSettings raises, or "" when it returns.
  static std::string ErrorOf(const std::function<void()>& action) {
    // Only a RegistryError becomes text; another exception passes through and fails the test.
    try {
      action();
    } catch (const RegistryError& e) {
      return e.what();
    }
    return "";
  }

  regtest::KeyCleanup cleanup_;
  RegistrationPaths program_;
  // Has to stay declared after program_: members are initialised in the order of declaration, and
  // this one is computed from it.
  std::string key_;
};

// Saves from one host and loads into a second, fresh one, so the values can only have come through
// the registry. Negative edges must survive the unsigned DWORD: -120 is stored as the bytes 88 FF
// FF FF. The lowest int is written as a subtraction because 2147483648 does not fit an int. The
// literal is split before the "d" because a hex escape would swallow that letter as another digit.
TEST_F(SettingsTest, RoundTripsAllFourValues) {
  // The texts in UTF-8; `stored` is what the ANSI calls read of Config, for a path the code page holds.
  struct Case { int top, left; std::string folder, config; std::optional<std::string> stored; } cases[] = {
      {-120, -1600, "D:\\Site out\\", "C:\\My scripts\\caf\xC3\xA9.lumarix", "C:\\My scripts\\caf\xE9.lumarix"},
      {0, 0, "", "", ""},
      {2147483647, -2147483647 - 1, "\\", "x", "x"},
      // D:\Łódź\  C:\Москва\site.lumarix
      {1, 2, "D:\\\xC5\x81\xC3\xB3" "d\xC5\xBA\\", "C:\\\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\\site.lumarix",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << ", " << c.left << ", «" << c.folder << "»");
    RecordingHost window;
    window.top = c.top, window.left = c.left, window.folder = c.folder, window.config = c.config;
    SaveSettings(window, program_);
    EXPECT_EQ(window.calls, (Calls{"WindowTop", "WindowLeft", "FolderText", "ConfigText"}));
    EXPECT_EQ(Stored("WinTop"), (RawValue{REG_DWORD, Bytes(c.top)}));
    EXPECT_EQ(Stored("WinLeft"), (RawValue{REG_DWORD, Bytes(c.left)}));
    if (c.stored) {  // the folders of these rows are ASCII
      // The terminating null is part of the stored data: "x" takes two bytes, and an empty text
      // one.
      EXPECT_EQ(Stored("Folder"), (RawValue{REG_SZ, c.folder + '\0'}));
      EXPECT_EQ(Stored("Config"), (RawValue{REG_SZ, *c.stored + '\0'}));
    }
    // Also checked for the row whose bytes are not compared. The rows share one key, so a steady 4
    // shows that a later save overwrites the values and adds none.
    EXPECT_EQ(regtest::ValueCount(HKEY_CURRENT_USER, key_), 4);

    RecordingHost next_start;
    LoadSettings(next_start, program_);
    EXPECT_EQ(next_start.calls,
              (Calls{"SetWindowTop " + std::to_string(c.top), "SetWindowLeft " + std::to_string(c.left),
                     "SetFolderText " + c.folder, "SetConfigText " + c.config}));
  }
}

TEST_F(SettingsTest, AbsentValuesLeaveTheirTargetsUnchanged) {
  struct Case { std::vector<std::string> stored; Calls want; } cases[] = {
      {{}, {}},
      {{"WinLeft", "Config"}, {"SetWindowLeft 33", "SetConfigText c.lumarix"}},
      {{"WinTop", "Folder"}, {"SetWindowTop 22", "SetFolderText D:\\out\\"}},
      {{"Folder", "Config"}, {"SetFolderText D:\\out\\", "SetConfigText c.lumarix"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.size() << " values stored, first "
                                    << (c.stored.empty() ? "none" : c.stored[0]));
    // Without this the values of the row before would still be there: the third row would also
    // load WinLeft and Config from the second.
    regtest::DeleteTree(HKEY_CURRENT_USER, key_);
    for (const std::string& name : c.stored) {
      if (name == "WinTop") Seed(name, REG_DWORD, Bytes(22));
      if (name == "WinLeft") Seed(name, REG_DWORD, Bytes(33));
      // The s suffix keeps the written \0 in the string, so the stored text has its terminator: 8
      // bytes here.
      if (name == "Folder") Seed(name, REG_SZ, "D:\\out\\\0"s);
      if (name == "Config") Seed(name, REG_SZ, "c.lumarix\0"s);
    }
    RecordingHost window;
    LoadSettings(window, program_);
    EXPECT_EQ(window.calls, c.want);
    EXPECT_FALSE(NothingRegistered());
  }
}

TEST_F(SettingsTest, FirstStartCreatesAnEmptyKeyThatTheFirstExitFills) {
  ASSERT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, key_));
  RecordingHost window;
  LoadSettings(window, program_);
  EXPECT_EQ(window.calls, Calls{});
  // A missing key would give -1, so 0 proves that the load itself created the key and put nothing
  // in it.
  EXPECT_EQ(regtest::ValueCount(HKEY_CURRENT_USER, key_), 0);
  SaveSettings(window, program_);
  EXPECT_EQ(regtest::ValueCount(HKEY_CURRENT_USER, key_), 4);
}

// Which message comes depends on the size before the type: "123" with its null is 4 bytes, is read
// and then refused for its type, while "1234" needs 5 and the read itself fails. Four binary bytes
// fit as well, yet are refused for their type.
TEST_F(SettingsTest, AWrongWinTopStopsTheLoadBeforeAnythingElse) {
  struct Case { DWORD type; std::string data; std::string want; } cases[] = {
      {REG_SZ, "12\0"s, "Invalid data type for 'WinTop'"},
      {REG_SZ, "123\0"s, "Invalid data type for 'WinTop'"},  // 4 bytes still fit the buffer
      {REG_SZ, "1234\0"s, "Failed to get data for 'WinTop'"},
      {REG_SZ, "-1600\0"s, "Failed to get data for 'WinTop'"},
      {REG_BINARY, Bytes(100), "Invalid data type for 'WinTop'"},
  };
  // The other three values are valid, so an empty call log can only mean that the load stopped at
  // WinTop.
  Seed("WinLeft", REG_DWORD, Bytes(5));
  Seed("Folder", REG_SZ, "D:\\out\\\0"s);
  Seed("Config", REG_SZ, "c.lumarix\0"s);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.data.size() << " bytes");
    Seed("WinTop", c.type, c.data);
    RecordingHost window;
    EXPECT_EQ(ErrorOf([&] { LoadSettings(window, program_); }), c.want);
    EXPECT_EQ(window.calls, Calls{}) << "no later value is loaded";
    EXPECT_TRUE(NothingRegistered());
  }
}

TEST_F(SettingsTest, AWrongFolderStopsTheLoadThere) {
  Seed("WinTop", REG_DWORD, Bytes(-3));
  Seed("WinLeft", REG_DWORD, Bytes(-4));
  Seed("Folder", REG_DWORD, Bytes(7));
  Seed("Config", REG_SZ, "c.lumarix\0"s);
  RecordingHost window;
  EXPECT_EQ(ErrorOf([&] { LoadSettings(window, program_); }), "Invalid data type for 'Folder'");
  // What was set before the error stays set; the valid Config after it is not reached.
  EXPECT_EQ(window.calls, (Calls{"SetWindowTop -3", "SetWindowLeft -4"}));
  EXPECT_TRUE(NothingRegistered());
}

// Variables in an expandable text stay unexpanded, and a text ends at its first null, so the
// second path is dropped. Data of no bytes reads as an empty text even under a number or binary
// type, whereas a DWORD with its 4 bytes is refused, as the test above shows. The setter is still
// called for an empty text, since the value exists.
TEST_F(SettingsTest, TextsComeBackAsStored) {
  struct Case { DWORD type; std::string data; std::string want; } cases[] = {
      {REG_EXPAND_SZ, "%USERPROFILE%\\site\\\0"s, "SetFolderText %USERPROFILE%\\site\\"},
      {REG_SZ, "D:\\out\\\0D:\\other\\\0"s, "SetFolderText D:\\out\\"},
      {REG_BINARY, ""s, "SetFolderText "},
      {REG_DWORD, ""s, "SetFolderText "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", data «" << c.data << "»");
    Seed("Folder", c.type, c.data);
    RecordingHost window;
    LoadSettings(window, program_);
    EXPECT_EQ(window.calls, Calls{c.want});
  }
}

TEST_F(SettingsTest, RegistersTheFileTypeWithAQuotedOpenCommand) {
  const std::string name = program_.exe_base_name;
  struct Case { RegistrationPaths program; std::string command; } cases[] = {
      {{"C:\\Program Files\\My Tools\\", name}, "\"C:\\Program Files\\My Tools\\" + name + ".exe\" \"%1\""},
      {{"Z:\\tmp\\a b\\", "my"}, "\"Z:\\tmp\\a b\\my.exe\" \"%1\""},  // the program file my.tool.exe
      {{"D:\\", name}, "\"D:\\" + name + ".exe\" \"%1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Has to come before the load, because Add also deletes the key right away. The row named "my"
    // uses a key the fixture does not know; for the others the second deletion does no harm.
    cleanup_.Add(HKEY_CURRENT_USER, KeyOf(c.program));
    RecordingHost window;
    LoadSettings(window, c.program);
    EXPECT_TRUE(regtest::KeyExists(HKEY_CURRENT_USER, KeyOf(c.program)));
    EXPECT_EQ(Class(kMimeKey, "Extension"), (RawValue{REG_SZ, ".lumarix\0"s}));
    EXPECT_EQ(Class(kExtensionKey, ""), (RawValue{REG_SZ, "Lumarix-Config.1\0"s}));
    EXPECT_EQ(Class(kExtensionKey, "Content Type"), (RawValue{REG_SZ, "application/x-lumarix\0"s}));
    EXPECT_EQ(Class(kTypeKey, ""), (RawValue{REG_SZ, "Lumarix configuration file\0"s}));
    EXPECT_EQ(Class(kCommandKey, ""), (RawValue{REG_SZ, c.command + '\0'})) << "a moved program is registered anew";
    // The counts show that nothing beyond the expected values was written. A default value counts
    // once it is set, which makes two for the extension key.
    EXPECT_EQ(regtest::ValueCount(HKEY_CLASSES_ROOT, kMimeKey), 1);
    EXPECT_EQ(regtest::ValueCount(HKEY_CLASSES_ROOT, kExtensionKey), 2);
    EXPECT_EQ(regtest::ValueCount(HKEY_CLASSES_ROOT, kTypeKey), 1);
    EXPECT_EQ(regtest::ValueCount(HKEY_CLASSES_ROOT, kCommandKey), 1);
  }
}

TEST_F(SettingsTest, AValueOfTheWrongTypeIsReplacedAtTheNextExit) {
  Seed("WinTop", REG_SZ, "12\0"s);
  Seed("Folder", REG_DWORD, Bytes(1));
  RecordingHost window;
  // The load ends at WinTop, so the wrong Folder is not even noticed here; the save has to replace
  // both.
  EXPECT_EQ(ErrorOf([&] { LoadSettings(window, program_); }), "Invalid data type for 'WinTop'");
  window.top = 40, window.left = 50, window.folder = "E:\\new\\", window.config = "new.lumarix";
  SaveSettings(window, program_);
  EXPECT_EQ(Stored("WinTop"), (RawValue{REG_DWORD, Bytes(40)}));
  EXPECT_EQ(Stored("Folder"), (RawValue{REG_SZ, "E:\\new\\\0"s}));

  RecordingHost next_start;
  EXPECT_EQ(ErrorOf([&] { LoadSettings(next_start, program_); }), "");
  EXPECT_EQ(next_start.calls,
            (Calls{"SetWindowTop 40", "SetWindowLeft 50", "SetFolderText E:\\new\\", "SetConfigText new.lumarix"}));
  EXPECT_FALSE(NothingRegistered());
}

TEST_F(SettingsTest, AKeyThatCannotBeCreatedIsSkippedSilently) {
  // Under a volatile key the system refuses lasting keys; the settings key then cannot be created.
  ASSERT_TRUE(regtest::CreateVolatileKey(HKEY_CURRENT_USER, key_));
  // The backslash in the base name puts the settings key one level below the volatile key, where
  // creating it is refused.
  RegistrationPaths below_volatile{program_.exe_folder, program_.exe_base_name + "\\settings"};
  RecordingHost window;
  window.top = 1;
  EXPECT_EQ(ErrorOf([&] { LoadSettings(window, below_volatile); }), "");
  EXPECT_EQ(window.calls, Calls{});
  EXPECT_FALSE(NothingRegistered()) << "the file type is registered all the same";
  EXPECT_EQ(ErrorOf([&] { SaveSettings(window, below_volatile); }), "");
  // SaveSettings returns before its first getter when the key does not open.
  EXPECT_EQ(window.calls, Calls{}) << "nothing is asked for when nothing can be saved";
  EXPECT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, KeyOf(below_volatile)));
}

TEST_F(SettingsTest, ARegistrationStepThatFailsIsSkipped) {
  ASSERT_TRUE(regtest::CreateVolatileKey(HKEY_CLASSES_ROOT, kTypeKey));  // its command key cannot be made
  Seed("Config", REG_SZ, "c.lumarix\0"s);
  RecordingHost window;
  EXPECT_EQ(ErrorOf([&] { LoadSettings(window, program_); }), "");
  EXPECT_EQ(window.calls, Calls{"SetConfigText c.lumarix"});
  EXPECT_EQ(Class(kMimeKey, "Extension"), (RawValue{REG_SZ, ".lumarix\0"s}));
  EXPECT_EQ(Class(kExtensionKey, "Content Type"), (RawValue{REG_SZ, "application/x-lumarix\0"s}));
  // The volatile key already exists, so this step merely opens it and can write its value; only
  // the new keys below it are refused.
  EXPECT_EQ(Class(kTypeKey, ""), (RawValue{REG_SZ, "Lumarix configuration file\0"s}));
  EXPECT_FALSE(regtest::KeyExists(HKEY_CLASSES_ROOT, kCommandKey));
}

TEST_F(SettingsTest, AFailedWriteEndsTheSave) {
  RecordingHost window;
  // SaveSettings asks for the folder text while its key is open and both edges are written, so the
  // deletion hits exactly between the second and the third write.
  window.on_call = [&](const std::string& call) {
    // The key goes away while it is open, so the write of the folder fails.
    if (call == "FolderText") RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
  };
  EXPECT_EQ(ErrorOf([&] { SaveSettings(window, program_); }), "Failed to set data for 'Folder'");
  // ConfigText is missing because the error leaves SaveSettings before the fourth value is asked
  // for.
  EXPECT_EQ(window.calls, (Calls{"WindowTop", "WindowLeft", "FolderText"}));
}

}  // namespace
