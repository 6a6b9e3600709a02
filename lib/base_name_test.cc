#include <gtest/gtest.h>

#include "app_info.h"

namespace {

TEST(BaseNameOf, CutsTwelveCharactersFromTheFirstFullStop) {
  struct Case { const char* path; const char* want; } cases[] = {
      {"C:\\Programs\\tool.exe", "tool"},
      {"C:\\Programs\\my.tool.exe", "my"},              // the cut starts at the first full stop
      {"C:\\Programs\\a.b.c.d.e.f.exe", "axe"},         // twelve characters go, the rest stays
      {"C:\\Programs\\a.b.c.d.e.f.g.exe", "a.exe"},
      {"C:\\Programs\\lumarix", "lumarix"},             // no full stop: taken whole
      {"C:\\Programs\\lumarix.", "lumarix"},
      {"C:\\Programs\\.exe", ""},
      {"C:\\x.y\\tool.exe", "tool"},                    // a full stop in the folder does not count
      {"C:tool.exe", "tool"},                            // after a drive's colon
      {"\\\\?\\C:\\Programs\\tool.exe", "tool"},
      {"tool.exe", "tool"},
      {"", ""},
      // UTF-8: a character beyond ASCII is one of the twelve however many bytes it takes.
      {"C:\\\xD0\x9F\xD1\x80\xD0\xBE\\\xD0\xBB\xD0\xBC\xD1\x80.exe", "\xD0\xBB\xD0\xBC\xD1\x80"},  // C:\Про\лмр.exe
      {"a.\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.exe", "a.exe"},  // a. and eleven é
      {"a.\xC5\x81\xC3\xB3" "d\xC5\xBA.exe", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BaseNameOf(c.path), c.want);
  }
}

}  // namespace
