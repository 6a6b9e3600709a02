// Every wrong type, empty and oversized data for each of the four stored values, on the real registry:
// the load stops with the exact message (or reads the value), and the exit that follows stores all four
// values again with their proper types, so the next start reads cleanly.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "faults_support.h"
#include "registry.h"
#include "registry_test_support.h"
#include "reliability_table.h"
#include "settings.h"

namespace faults {
namespace {

using namespace std::string_literals;
using regtest::Bytes;
using regtest::RawValue;

// Stands in for the main window: its position and its two edit boxes, and the order of what was loaded.
class Window : public SettingsHost {
 public:
  int top = 1, left = 2;
  std::string folder, config;
  std::vector<std::string> loaded;

  int WindowTop() override { return top; }
  int WindowLeft() override { return left; }
  std::string FolderText() override { return folder; }
  std::string ConfigText() override { return config; }
  void SetWindowTop(int value) override { loaded.push_back("WinTop=" + std::to_string(top = value)); }
  void SetWindowLeft(int value) override { loaded.push_back("WinLeft=" + std::to_string(left = value)); }
  void SetFolderText(const std::string& text) override { loaded.push_back("Folder=" + Short(folder = text)); }
  void SetConfigText(const std::string& text) override { loaded.push_back("Config=" + Short(config = text)); }

  static std::string Short(const std::string& text) {
    if (text.size() <= 64) return text;
    std::string shown = "<";
    shown += std::to_string(text.size());
    shown += " bytes>";
    return shown;
  }
};

std::string TypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return "type " + std::to_string(type);
  }
}

struct Stored {
  DWORD type;
  std::string data;
  std::string Label() const {
    if (data.size() >= 1024) return TypeName(type) + " of " + std::to_string(data.size() >> 10) + " KiB";
    return TypeName(type) + " of " + std::to_string(data.size()) + (data.size() == 1 ? " byte" : " bytes");
  }
};

const std::string kOversized(1u << 20, '7');  // 1 MiB

// What each stored form of an integer value gives: its number, or the message that stops the load.
const std::vector<std::pair<Stored, std::string>> kIntegerCases = {
    {{REG_DWORD, Bytes(-5)}, "-5"},
    {{REG_DWORD, ""s}, "0"},
    {{REG_DWORD, Bytes(1) + Bytes(2)}, "Failed to get data"},
    {{REG_DWORD_BIG_ENDIAN, Bytes(1)}, "Invalid data type"},
    {{REG_QWORD, Bytes(1)}, "Invalid data type"},
    {{REG_QWORD, Bytes(1) + Bytes(0)}, "Failed to get data"},
    {{REG_SZ, ""s}, "Invalid data type"},
    {{REG_SZ, "12\0"s}, "Invalid data type"},
    {{REG_SZ, "-1600\0"s}, "Failed to get data"},
    {{REG_EXPAND_SZ, "1\0"s}, "Invalid data type"},
    {{REG_EXPAND_SZ, "%TOP%\0"s}, "Failed to get data"},
    {{REG_MULTI_SZ, "1\0\0"s}, "Invalid data type"},
    {{REG_MULTI_SZ, "10\0"s "20\0\0"s}, "Failed to get data"},
    {{REG_BINARY, ""s}, "Invalid data type"},
    {{REG_BINARY, Bytes(7)}, "Invalid data type"},
    {{REG_NONE, ""s}, "Invalid data type"},
    {{REG_BINARY, kOversized}, "Failed to get data"},
    {{REG_SZ, kOversized}, "Failed to get data"},
};

// The same for a text value: its text, or the message.
const std::vector<std::pair<Stored, std::string>> kTextCases = {
    {{REG_SZ, "D:\\out\\\0"s}, "D:\\out\\"},
    {{REG_SZ, ""s}, ""},
    {{REG_SZ, "no terminator"s}, "no terminator"},
    {{REG_SZ, kOversized + '\0'}, "<1048576 bytes>"},
    {{REG_EXPAND_SZ, "%TEMP%\\site\0"s}, "%TEMP%\\site"},
    {{REG_EXPAND_SZ, ""s}, ""},
    {{REG_MULTI_SZ, ""s}, ""},
    {{REG_MULTI_SZ, "D:\\a\0D:\\b\0\0"s}, "Invalid data type"},
    {{REG_BINARY, ""s}, ""},
    {{REG_BINARY, "D:\\"s}, "Invalid data type"},
    {{REG_BINARY, kOversized}, "Invalid data type"},
    {{REG_DWORD, ""s}, ""},
    {{REG_DWORD, Bytes(7)}, "Invalid data type"},
    {{REG_QWORD, Bytes(7) + Bytes(0)}, "Invalid data type"},
    {{REG_NONE, ""s}, ""},
    {{REG_NONE, "x"s}, "Invalid data type"},
};

const char* const kValues[] = {"WinTop", "WinLeft", "Folder", "Config"};
const char* const kClassKeys[] = {"MIME\\Database\\Content Type\\application/x-lumarix", ".lumarix",
                                  "Lumarix-Config.1"};

class SettingsFaults : public testing::Test {
 protected:
  SettingsFaults()
      : program_{"C:\\Tools\\", regtest::UniqueName()}, key_("Software\\Quendalith\\" + program_.exe_base_name) {
    cleanup_.Add(HKEY_CURRENT_USER, key_);
    for (const char* key : kClassKeys) cleanup_.Add(HKEY_CLASSES_ROOT, key);
  }

  // Stores good values for all four, then the case's form for one of them.
  void Seed(const std::string& name, const Stored& stored) {
    regtest::DeleteTree(HKEY_CURRENT_USER, key_);
    for (const char* key : kClassKeys) regtest::DeleteTree(HKEY_CLASSES_ROOT, key);
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, key_, "WinTop", REG_DWORD, Bytes(22)));
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, key_, "WinLeft", REG_DWORD, Bytes(33)));
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, key_, "Folder", REG_SZ, "D:\\seeded\\\0"s));
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, key_, "Config", REG_SZ, "seeded.lumarix\0"s));
    ASSERT_TRUE(regtest::WriteRaw(HKEY_CURRENT_USER, key_, name, stored.type, stored.data));
  }

  std::string LoadError(Window& window) {
    try {
      LoadSettings(window, program_);
    } catch (const RegistryError& e) {
      return e.what();
    }
    return "";
  }

  // The stored values after an exit are exactly those the window held, with their proper types.
  bool RepairedFrom(const Window& window) {
    return regtest::ReadRaw(HKEY_CURRENT_USER, key_, "WinTop") == RawValue{REG_DWORD, Bytes(window.top)} &&
           regtest::ReadRaw(HKEY_CURRENT_USER, key_, "WinLeft") == RawValue{REG_DWORD, Bytes(window.left)} &&
           regtest::ReadRaw(HKEY_CURRENT_USER, key_, "Folder") == RawValue{REG_SZ, window.folder + '\0'} &&
           regtest::ReadRaw(HKEY_CURRENT_USER, key_, "Config") == RawValue{REG_SZ, window.config + '\0'};
  }

  regtest::KeyCleanup cleanup_;
  RegistrationPaths program_;
  std::string key_;
};

TEST_F(SettingsFaults, EveryWrongTypeGivesItsMessageAndTheNextExitRepairsIt) {
  // For the table: per value, each outcome (the value's name as <name>) with the stored forms that gave it.
  using Outcomes = std::map<std::string, std::vector<std::string>>;
  std::vector<std::pair<std::vector<std::string>, Outcomes>> groups;  // values whose outcomes agree
  for (size_t which = 0; which < 4; ++which) {
    const std::string name = kValues[which];
    const bool integer = which < 2;
    Outcomes outcomes;
    for (const auto& [stored, want] : integer ? kIntegerCases : kTextCases) {
      SCOPED_TRACE(name + " stored as " + stored.Label());
      Seed(name, stored);
      Window window;
      std::string error = LoadError(window);
      bool failed = want == "Invalid data type" || want == "Failed to get data";
      EXPECT_EQ(error, failed ? want + " for '" + name + "'" : "");
      // The values before the failing one are loaded, the one and those after it are not.
      std::vector<std::string> all = {"WinTop=22", "WinLeft=33", "Folder=D:\\seeded\\", "Config=seeded.lumarix"};
      all[which] = name + "=" + want;
      std::vector<std::string> loaded(all.begin(), all.begin() + (failed ? which : 4));
      EXPECT_EQ(window.loaded, loaded);
      bool registered = regtest::KeyExists(HKEY_CLASSES_ROOT, ".lumarix");
      EXPECT_EQ(registered, !failed) << "the file type is registered only after a clean load";

      // The exit that follows writes what the window holds, each value with its proper type.
      window.folder += "after";
      window.left -= 1;
      SaveSettings(window, program_);
      bool repaired = RepairedFrom(window);
      EXPECT_TRUE(repaired);
      Window next_start;
      EXPECT_EQ(LoadError(next_start), "") << "the next start reads cleanly";
      EXPECT_EQ(next_start.top, window.top);
      EXPECT_EQ(next_start.left, window.left);
      EXPECT_EQ(next_start.folder, window.folder);
      EXPECT_EQ(next_start.config, window.config);
      repaired = repaired && next_start.loaded.size() == 4;

      std::string outcome = failed ? "stopped the load: " + Replaced(error, name, "<name>") +
                                         "; the file type not registered on that start"
                                   : "loaded it" + std::string(integer ? "" : " (up to the first NUL, unexpanded)");
      if (!repaired) outcome += "; NOT REPAIRED by the next exit";
      outcomes[outcome].push_back(stored.Label());
    }
    auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.second == outcomes; });
    if (same != groups.end()) same->first.push_back(name);
    else groups.push_back({{name}, outcomes});
  }
  for (const auto& [names, outcomes] : groups) {
    std::string values = names[0], others;
    for (size_t i = 1; i < names.size(); ++i) values += " or " + names[i], others += ", '" + names[i] + "'";
    for (const auto& [outcome, forms] : outcomes) {
      std::string input = values + " stored as ";
      for (size_t i = 0; i < forms.size(); ++i) input += (i ? ", " : "") + forms[i];
      std::string shown = "'" + names[0] + "'" + (others.empty() ? "" : " (" + others.substr(2) + ")");
      std::string did = Replaced(outcome, "'<name>'", shown);
      AddRow("Registry", input, did,
             "the next exit stored all four values with their proper types from the window; the next start read "
             "them cleanly");
    }
  }
}

}  // namespace
}  // namespace faults
