#include "setup_values.h"

#include <gtest/gtest.h>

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

}  // namespace
