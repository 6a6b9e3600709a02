/*
 * Checks RegistryAccess against the live registry of the current user. The fixture gives a test
 * its own key path, and the regtest helpers read and write that key without going through
 * RegistryAccess, so the stored type and bytes are checked separately from what the class reports.
 * Tables of raw values drive the read tests, while the write tests compare the raw data
 * afterwards. Outcome turns a raised RegistryError into text, so that results and failures can be
 * compared as plain strings. An OpenKey call has to succeed before values can be written or
 * integers read.
 */
#include "registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "registry_test_support.h"

namespace {

using namespace std::string_literals;
using regtest::Bytes;
using regtest::RawValue;

// Each test works in a key of its own under HKEY_CURRENT_USER\Software, deleted at the end.
class RegistryAccessTest : public testing::Test {
 protected:
  // Only the path is registered here; no key exists yet, which the first open test relies on.
  RegistryAccessTest() : path_("Software\\" + regtest::UniqueName()) { cleanup_.Add(HKEY_CURRENT_USER, path_); }

  // Looks at the fixture's own key only, not at keys below it, and drops the type. The marker
  // keeps a missing value distinct from one with empty data.
  std::string RawValueOf(const std::string& name) {
    auto value = regtest::ReadRaw(HKEY_CURRENT_USER, path_, name);
    return value ? value->data : "<absent>";
  }

  regtest::KeyCleanup cleanup_;
  std::string path_;
};

// The text an action gives, or "error: " and the message it raises.
std::string Outcome(const std::function<std::string()>& action) {
  // Other exception types pass through, so they fail the test instead of being compared as an
  // expected message.
  try {
    return action();
  } catch (const RegistryError& e) {
    return "error: "s + e.what();
  }
}

TEST_F(RegistryAccessTest, OpensFromTheRootOrFromTheOpenKey) {
  RegistryAccess registry;
  EXPECT_FALSE(registry.OpenKey("\\" + path_, false)) << "opening without the create flag creates nothing";
  EXPECT_FALSE(registry.HasOpenKey());
  EXPECT_FALSE(regtest::KeyExists(HKEY_CURRENT_USER, path_));

  ASSERT_TRUE(registry.OpenKey("\\" + path_ + "\\a\\b", true)) << "missing keys above are created too";
  ASSERT_TRUE(registry.OpenKey("c", true));  // below the open key
  registry.WriteString("v", "in c");
  EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, path_ + "\\a\\b\\c", "v"), (RawValue{REG_SZ, "in c\0"s}));

  // The leading backslash matters: without it the path would be looked up below the open key c,
  // where it does not exist.
  ASSERT_TRUE(registry.OpenKey("\\" + path_ + "\\a", false));  // back at the root
  registry.WriteString("v", "in a");
  // The write went to the subkey a, so the fixture's own key still has no such value.
  EXPECT_EQ(RawValueOf("v"), "<absent>");
  EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, path_ + "\\a", "v"), (RawValue{REG_SZ, "in a\0"s}));

  // Key a is open at this point, so the next check shows that a failed open also closes the
  // earlier key.
  EXPECT_FALSE(registry.OpenKey("\\" + path_ + "\\missing", false));
  EXPECT_FALSE(registry.HasOpenKey()) << "a failed open leaves no key open";
}

TEST_F(RegistryAccessTest, ChangingTheRootClosesTheOpenKey) {
  RegistryAccess registry;
  ASSERT_TRUE(registry.OpenKey("\\" + path_, true));
  // HKEY_CURRENT_USER is already the default root, so SetRootKey returns before it closes
  // anything.
  registry.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_TRUE(registry.HasOpenKey()) << "the same root is no change";
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(registry.HasOpenKey());
  EXPECT_EQ(registry.RootKey(), HKEY_CLASSES_ROOT);
}

TEST_F(RegistryAccessTest, CreatingUnderAVolatileKeyFailsQuietly) {
  ASSERT_TRUE(regtest::CreateVolatileKey(HKEY_CURRENT_USER, path_));
  RegistryAccess registry;
  // Windows refuses a non-volatile key below a volatile one, and OpenKey creates non-volatile
  // keys. The refusal comes back as false, not as an exception.
  EXPECT_FALSE(registry.OpenKey("\\" + path_ + "\\lasting", true));
  EXPECT_FALSE(registry.HasOpenKey());
  // The create call opens a key that already exists and ignores the non-volatile option for it.
  EXPECT_TRUE(registry.OpenKey("\\" + path_, true)) << "the volatile key itself opens";
}

TEST_F(RegistryAccessTest, IntegersKeepTheirSign) {
  RegistryAccess registry;
  ASSERT_TRUE(registry.OpenKey("\\" + path_, true));
  // Negative numbers travel as unsigned 32-bit data: -1600 is stored as 0xFFFFF9C0 and cast back
  // to signed on reading.
  for (int value : {0, 1, -1, -1600, 1234567, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(value);
    registry.WriteInteger("n", value);
    EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, path_, "n"), (RawValue{REG_DWORD, Bytes(value)}));
    EXPECT_EQ(registry.ReadInteger("n"), value);
  }
}

TEST_F(RegistryAccessTest, ReadsIntegersOnlyFromFourByteDwords) {
  // Size is judged before type. "12" and "123" with their NUL take 3 and 4 bytes, fit the buffer
  // and fail on the type; "1234" takes 5 and fails in the query itself. The bytes 05 01 give
  // 0x0105, which is 261. The s suffix keeps embedded NULs in the data.
  struct Case { DWORD type; std::string data; std::string want; } cases[] = {
      {REG_DWORD, Bytes(-7), "-7"},
      {REG_DWORD, "\x05\x01"s, "261"},  // shorter data fills the low bytes
      {REG_DWORD, ""s, "0"},
      {REG_DWORD, Bytes(1) + "\x00"s, "error: Failed to get data for 'n'"},
      {REG_SZ, "12\0"s, "error: Invalid data type for 'n'"},
      {REG_SZ, "123\0"s, "error: Invalid data type for 'n'"},
      {REG_SZ, "1234\0"s, "error: Failed to get data for 'n'"},
      {REG_BINARY, "\x01\x02\x03\x04"s, "error: Invalid data type for 'n'"},
      {REG_EXPAND_SZ, "\0"s, "error: Invalid data type for 'n'"},
  };
  RegistryAccess registry;
  ASSERT_TRUE(registry.OpenKey("\\" + path_, true));
  auto read = [&] { return std::to_string(registry.ReadInteger("n")); };
  // Must run before the loop, whose first row creates the value.
  EXPECT_EQ(Outcome(read), "error: Failed to get data for 'n'") << "absent value";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.data.size() << " bytes");
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, path_, "n", c.type, c.data));
    EXPECT_EQ(Outcome(read), c.want);
  }
}

TEST_F(RegistryAccessTest, ReadsTextUpToTheFirstNul) {
  // Data of size 0 returns early, before the type is looked at, whereas a lone NUL passes the type
  // check and is then cut to nothing. The row with \xE9 and \x80 needs an ANSI code page, such as
  // 1252, that has é and € at those bytes.
  struct Case { DWORD type; std::string data; std::string want; } cases[] = {
      {REG_SZ, "C:\\site\\\0"s, "C:\\site\\"},
      {REG_SZ, "no terminator"s, "no terminator"},
      {REG_SZ, "before\0after\0"s, "before"},
      {REG_SZ, "\0"s, ""},
      {REG_SZ, "caf\xE9 \x80\0"s, "caf\xC3\xA9 \xE2\x82\xAC"},  // written by the ANSI call: read as UTF-8
      {REG_EXPAND_SZ, "%SystemRoot%\\x\0"s, "%SystemRoot%\\x"},  // not expanded
      {REG_BINARY, ""s, ""},                                      // no data: no type check
      {REG_DWORD, ""s, ""},
      {REG_MULTI_SZ, "a\0b\0\0"s, "error: Invalid data type for 't'"},
      {REG_DWORD, Bytes(5), "error: Invalid data type for 't'"},
      {REG_BINARY, "ab\0"s, "error: Invalid data type for 't'"},
  };
  RegistryAccess registry;
  ASSERT_TRUE(registry.OpenKey("\\" + path_, true));
  // Unlike ReadInteger, a missing text value raises nothing.
  EXPECT_EQ(registry.ReadString("t"), "") << "absent value";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", data «" << c.data << "»");
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, path_, "t", c.type, c.data));
    EXPECT_EQ(Outcome([&] { return registry.ReadString("t"); }), c.want);
  }
}

TEST_F(RegistryAccessTest, WritesTextWithOneNulAndTheDefaultValueUnderTheEmptyName) {
  RegistryAccess registry;
  ASSERT_TRUE(registry.OpenKey("\\" + path_, true));
  registry.WriteString("", "default");
  // An empty text still stores its NUL, so the value exists and has data.
  registry.WriteString("Empty", "");
  registry.WriteString("Text", "D:\\My Site\\");
  EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, path_, ""), (RawValue{REG_SZ, "default\0"s}));
  EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, path_, "Empty"), (RawValue{REG_SZ, "\0"s}));
  EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, path_, "Text"), (RawValue{REG_SZ, "D:\\My Site\\\0"s}));
  EXPECT_TRUE(registry.ValueExists(""));
  EXPECT_TRUE(registry.ValueExists("Empty"));
  EXPECT_FALSE(registry.ValueExists("Other"));
}

// Text is written wide: every character comes back, and the ANSI calls read the code page's characters as
// the bytes they always stored.
TEST_F(RegistryAccessTest, WritesTextWideAndTheAnsiCallsReadItAsBefore) {
  RegistryAccess registry;
  ASSERT_TRUE(registry.OpenKey("\\" + path_, true));
  // The literal is split before "d" because d is a hex digit and would otherwise be taken into the
  // \xB3 escape.
  const std::string polish = "C:\\\xC5\x81\xC3\xB3" "d\xC5\xBA\\\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\\";
  registry.WriteString("Folder", polish);  // C:\Łódź\Москва\ .
  registry.WriteString("Config", "C:\\caf\xC3\xA9 \xE2\x82\xAC.lumarix");
  EXPECT_EQ(registry.ReadString("Folder"), polish);
  EXPECT_EQ(registry.ReadString("Config"), "C:\\caf\xC3\xA9 \xE2\x82\xAC.lumarix");
  // Only this value is compared in code-page bytes; its characters fit code page 1252, while the
  // Polish and Cyrillic letters above do not.
  EXPECT_EQ(regtest::ReadRaw(HKEY_CURRENT_USER, path_, "Config"), (RawValue{REG_SZ, "C:\\caf\xE9 \x80.lumarix\0"s}));
}

TEST_F(RegistryAccessTest, WritesIntoADeletedKeyFailWithTheValueName) {
  RegistryAccess registry;
  ASSERT_TRUE(registry.OpenKey("\\" + path_, true));
  // The handle in registry stays open after the deletion, so the writes get past the open-key
  // check and fail in the system call.
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, path_.c_str()), ERROR_SUCCESS);
  // The name is captured by value because the argument may be a temporary that is gone before the
  // returned action runs.
  auto write_text = [&](const std::string& name) { return [&registry, name] {
    registry.WriteString(name, "x");
    return "written"s;
  }; };
  EXPECT_EQ(Outcome(write_text("")), "error: Failed to set data for ''");
  EXPECT_EQ(Outcome(write_text("Folder")), "error: Failed to set data for 'Folder'");
  EXPECT_EQ(Outcome([&] { registry.WriteInteger("WinTop", 1); return "written"s; }),
            "error: Failed to set data for 'WinTop'");
}

TEST_F(RegistryAccessTest, ValueOperationsWithoutAnOpenKey) {
  // No key was opened, so the queries for existence and text answer quietly, while reading an
  // integer or writing raises the same messages as a failed system call.
  RegistryAccess registry;
  EXPECT_FALSE(registry.ValueExists("x"));
  EXPECT_EQ(registry.ReadString("x"), "");
  EXPECT_EQ(Outcome([&] { return std::to_string(registry.ReadInteger("x")); }),
            "error: Failed to get data for 'x'");
  EXPECT_EQ(Outcome([&] { registry.WriteInteger("x", 1); return "written"s; }),
            "error: Failed to set data for 'x'");
  EXPECT_EQ(Outcome([&] { registry.WriteString("x", "y"); return "written"s; }),
            "error: Failed to set data for 'x'");
}

}  // namespace
