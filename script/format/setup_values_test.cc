#include "setup_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../../lib/ansi.h"
#include "script_line.h"

namespace {

// Applies Setup lines as a run does and returns the list's entries joined by "|".
std::string AfterLines(std::initializer_list<const char*> lines, NameValueList* out = nullptr) {
  NameValueList list;
  for (const char* line : lines) {
    SetupLine s = ParseSetupLine(line);
    list.SetValue(s.name, s.value);
  }
  std::string joined;
  for (const std::string& e : list.Entries()) joined += (joined.empty() ? "" : "|") + e;
  if (out) *out = list;
  return joined;
}

TEST(SetupValues, SettingReplacesInPlaceAppendsOrRemoves) {
  struct Case { std::initializer_list<const char*> lines; const char* want; } cases[] = {
      {{"Source=a", "Destination=b"}, "Source=a|Destination=b"},
      {{"Source=a", "Destination=b", "Source=c"}, "Source=c|Destination=b"},     // later value, same place
      {{"Source=a", "Destination=b", "SOURCE=c"}, "SOURCE=c|Destination=b"},    // the name as last written
      {{"Source=a", "Destination=b", "source="}, "Destination=b"},              // empty value removes
      {{"Destination="}, ""},                                                    // removing nothing is fine
      {{"Source = d:\\x"}, "Source = d:\\x"},                                    // blanks belong to name and value
      {{"no equals", "other"}, "=other"},                                        // the empty name
      {{"a=b=c"}, "a=b=c"},
      {{"\xC4x=1", "\xE4X=2"}, "\xE4X=2"},                                      // Windows-1252 letters fold too
      {{"\x8A=1", "b=2", "\x9A=3"}, "\x9A=3|b=2"},
      {{"\xFF=1", "\x9F=2"}, "\x9F=2"},
      {{"\xD7=1", "\xF7=2"}, "\xD7=1|\xF7=2"},                                  // signs, not letters
      {{"a=1", "b=2", "c=3", "B=", "d=4"}, "a=1|c=3|d=4"},                      // removal keeps the order
      {{"a=1", "b=2", "A=", "a=3"}, "b=2|a=3"},                                 // re-added at the end
      {{"a=1", "b=2", "a=", "b=", "A=3", "B=4"}, "A=3|B=4"},
      {{"a=b=c", "A=d"}, "A=d"},                                                // the name ends at the first "="
      {{"a=b=c", "a=b=d"}, "a=b=d"},
      {{"a=b", "a=b="}, "a=b="},
      {{"=1", "a=2", "=3"}, "=3|a=2"},                                          // the empty name is a name
      {{"=1", "a=2", "="}, "a=2"},
      {{"just text", "=", "more"}, "=more"},
  };
  for (const Case& c : cases) {
    std::string rows;
    for (const char* l : c.lines) rows += std::string("«") + l + "» ";
    SCOPED_TRACE(rows);
    EXPECT_EQ(AfterLines(c.lines), c.want);
  }
}

TEST(SetupValues, LookupIgnoresCaseAndAbsentIsEmpty) {
  NameValueList list;
  AfterLines({"SOURCE=d:\\x", "Source =y", "explorer=0", "=bare", "k=a=b"}, &list);
  struct Case { const char* name; const char* want; } cases[] = {
      {"Source", "d:\\x"}, {"source", "d:\\x"}, {"Source ", "y"}, {"EXPLORER", "0"},
      {"", "bare"},        {"k", "a=b"},        {"Destination", ""}, {"Sourc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.Value(c.name), c.want);
  }
  list.Clear();
  EXPECT_EQ(list.Value("Source"), "");
  EXPECT_TRUE(list.Entries().empty());
}

// A long list in which every name is set, replaced and removed many times in a random order must hold what a
// plain search from the front, with the comparison itself, would find: the order, the first match, the
// name as last written. The names include letters that fold in Windows-1252 and texts that the system's
// comparison finds equal beyond case (a NUL or soft hyphen that weighs nothing, "\xDF" and "ss").
TEST(SetupValues, AgreesWithASearchFromTheFront) {
  const std::vector<std::string> names = {
      "Source", "SOURCE", "source", "Destination", "DESTINATION", "explorer", "", std::string(1, '\0'),
      "\xAD", "a", "A", "a\xAD", "\xC4", "\xE4", "\x8A", "\x9A", "\x9F", "\xFF", "ss", "SS", "\xDF", "\xD7",
      "\xF7", "a b", "A B", "a-b", "ab", "AB", "x\x01", "X\x01", "name ", "name",
  };
  std::vector<std::string> model;  // name=value texts, searched from the front
  auto model_find = [&](const std::string& name) {
    return std::find_if(model.begin(), model.end(), [&](const std::string& entry) {
      return SameTextIgnoreCase(entry.substr(0, entry.find('=')), name);
    });
  };
  NameValueList list;
  uint32_t random = 12345;
  auto next = [&random](uint32_t below) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % below;
  };
  for (int step = 0; step < 5000; ++step) {
    const std::string& name = names[next(static_cast<uint32_t>(names.size()))];
    const std::string value = next(3) == 0 ? "" : "v" + std::to_string(step);
    list.SetValue(name, value);
    auto found = model_find(name);
    if (value.empty()) {
      if (found != model.end()) model.erase(found);
    } else if (found != model.end()) {
      *found = name + "=" + value;
    } else {
      model.push_back(name + "=" + value);
    }
    ASSERT_EQ(list.Entries(), model) << "after step " << step;
    const std::string& probe = names[next(static_cast<uint32_t>(names.size()))];
    found = model_find(probe);
    ASSERT_EQ(list.Value(probe), found == model.end() ? "" : found->substr(found->find('=') + 1))
        << "after step " << step;
  }
}

// A list that grows to thousands of entries and loses most of them again keeps its order and its look-ups.
TEST(SetupValues, ManyNamesAddedAndMostRemoved) {
  NameValueList list;
  for (int i = 0; i < 5000; ++i) list.SetValue("Name" + std::to_string(i), std::to_string(i));
  for (int i = 0; i < 5000; ++i)
    if (i % 7 != 0) list.SetValue("NAME" + std::to_string(i), "");
  list.SetValue("name14", "again");
  list.SetValue("Late", "last");
  std::vector<std::string> want;
  for (int i = 0; i < 5000; i += 7) want.push_back("Name" + std::to_string(i) + "=" + std::to_string(i));
  want[2] = "name14=again";
  want.push_back("Late=last");
  EXPECT_EQ(list.Entries(), want);
  EXPECT_EQ(list.Value("NAME4999"), "");
  EXPECT_EQ(list.Value("name1"), "");
  EXPECT_EQ(list.Value("Name4998"), "4998");
  EXPECT_EQ(list.Value("nAmE4991"), "4991");
  EXPECT_EQ(list.Value("late"), "last");
}

// A very long name is found again through any spelling of it, and does not stand in the way of short ones.
TEST(SetupValues, VeryLongName) {
  const std::string lower(300000, 'n'), upper(300000, 'N');
  NameValueList list;
  list.SetValue(lower, "long");
  for (int i = 0; i < 400; ++i) list.SetValue(std::string("n").append(std::to_string(i)), "short");
  EXPECT_EQ(list.Value(upper), "long");
  EXPECT_EQ(list.Value(upper.substr(1)), "");
  EXPECT_EQ(list.Value("N399"), "short");
  list.SetValue(upper, "");
  EXPECT_EQ(list.Entries().size(), 400u);
  EXPECT_EQ(list.Entries().front(), "n0=short");
}

// The stamp tells a reader that a list has not changed since it last looked: every call that may change
// a list gives it a stamp no list had before, and a copy carries its original's.
TEST(SetupValues, EveryChangeGivesANewStamp) {
  NameValueList a, b;
  std::vector<unsigned long long> seen{a.Stamp()};
  a.SetValue("Source", "x");
  seen.push_back(a.Stamp());
  b.SetValue("Source", "x");  // the same change to another list
  seen.push_back(b.Stamp());
  a.SetValue("Source", "");
  seen.push_back(a.Stamp());
  a.Clear();
  seen.push_back(a.Stamp());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a stamp was given twice";
  NameValueList copy = b;
  EXPECT_EQ(copy.Stamp(), b.Stamp());
  EXPECT_EQ(copy.Value("Source"), "x");
}

}  // namespace

namespace {

// A long name as the comparison of names sees it: without the bytes it passes over; nothing when more than
// 64 bytes that it weighs remain, as no name a run reads is that long.
TEST(SetupValues, WeighedNameDropsWhatTheComparisonPassesOver) {
  const std::string soft_hyphens(1000, '\xAD');
  const bool passed_over = WeighsNothing(0xAD);
  EXPECT_EQ(WeighedName("Source"), std::optional<std::string>("Source"));
  EXPECT_EQ(WeighedName(std::string(64, 'n')), std::optional<std::string>(std::string(64, 'n')));
  EXPECT_EQ(WeighedName(std::string(65, 'n')), std::nullopt);
  EXPECT_EQ(WeighedName(std::string(100000000, 'n')), std::nullopt);
  EXPECT_EQ(WeighedName("Sou" + soft_hyphens + "rce"),
            passed_over ? std::optional<std::string>("Source") : std::nullopt);
  // What it keeps compares as the whole name does.
  if (passed_over) {
    EXPECT_TRUE(SameTextIgnoreCase("Sou" + soft_hyphens + "rce", "SOURCE"));
  }
}

}  // namespace

namespace {

// Each value as a run reads it, by the one table of names and the one reading of each value.
TEST(SetupValues, TheRecordReadsEachValueOnceInItsType) {
  struct Case {
    std::initializer_list<const char*> lines;
    bool explorer, update;
    PruneMode prune;
    bool limit_set;  // prune-limit names a limit
  } cases[] = {
      {{}, false, false, PruneMode::kOff, true},
      {{"update=yes", "prune=TRUE", "explorer=no"}, true, true, PruneMode::kRecycle, true},
      {{"UPDATE=1", "Prune=Delete", "prune-limit=all"}, false, true, PruneMode::kRecycleOrDelete, true},
      {{"update=yes ", "prune= 1", "prune-limit=ten"}, false, false, PruneMode::kOff, false},
      {{"update=on", "prune=no", "prune-limit=12"}, false, false, PruneMode::kOff, true},
      // A control byte is no digit, whatever its bits.
      {{"update=\x11", "prune=\x11"}, false, false, PruneMode::kOff, true},
      {{"update=tRuE", "prune=yes", "prune=off"}, false, true, PruneMode::kOff, true},
  };
  for (const Case& c : cases) {
    NameValueList list;
    std::string trace;
    for (const char* line : c.lines) {
      SetupLine s = ParseSetupLine(line);
      list.SetValue(s.name, s.value);
      trace += std::string(line) + "|";
    }
    SCOPED_TRACE(trace);
    const SetupRecord record = ReadSetup(list);
    EXPECT_EQ(record.explorer, c.explorer);
    EXPECT_EQ(record.update, c.update);
    EXPECT_EQ(record.prune, c.prune);
    EXPECT_EQ(record.prune_limit.has_value(), c.limit_set);
  }
}

TEST(SetupValues, TheNamesAreTheTablesNames) {
  ASSERT_EQ(std::size(kSetupNames), std::size(kSetupTable));
  for (size_t i = 0; i < std::size(kSetupTable); ++i) EXPECT_STREQ(kSetupNames[i], kSetupTable[i].name);
  // Every name the record reads is in the table: a list that holds them all makes every field differ from
  // an empty list's.
  NameValueList all;
  for (const SetupName& name : kSetupTable) all.SetValue(name.name, name.name[0] == 'p' ? "yes" : "1");
  const SetupRecord record = ReadSetup(all);
  EXPECT_EQ(record.source, "1");
  EXPECT_EQ(record.destination, "1");
  EXPECT_TRUE(record.explorer);
  EXPECT_TRUE(record.update);
  EXPECT_EQ(record.exclude, "1");
  EXPECT_EQ(record.prune, PruneMode::kRecycle);
  EXPECT_FALSE(record.prune_limit.has_value());  // "yes" is no number of files
}

}  // namespace
