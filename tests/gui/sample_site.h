#pragma once
// A small source folder and a copy script over it, in a test's temporary folder.
#include <string>
#include <vector>

#include "../support/scoped_temp_dir.h"
#include "lumarix_app.h"

struct SampleSite {
  /// Makes <dir>src\index.htm and <dir>src\img\logo.gif, and the script <dir>site.lumarix, which copies both
  /// and writes notes.txt into <dir>out\ (after the Setup lines in `extra_setup`).
  explicit SampleSite(const ScopedTempDir& dir, const std::vector<std::string>& extra_setup = {})
      : src(dir / "src\\"), out(dir / "out\\"), script(dir / "site.lumarix") {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA((src + "img").c_str(), nullptr);
    WriteFileBytes(src + "index.htm", kIndex);
    WriteFileBytes(src + "img\\logo.gif", kLogo);
    std::vector<std::string> lines = {"[Setup]", "Source=" + src, "Destination=" + out};
    lines.insert(lines.end(), extra_setup.begin(), extra_setup.end());
    lines.insert(lines.end(), {"[Copy]", "index.htm", "img/*.gif pics/", "[TextBegin] Notes.TXT",
                               "Built by the window test.", "[TextEnd]"});
    WriteLines(script, lines);
  }

  /// True when the run has made everything the script asks for.
  bool Built() const {
    return ReadFileBytes(out + "index.htm") == kIndex && ReadFileBytes(out + "pics\\logo.gif") == kLogo &&
           ReadFileBytes(out + "notes.txt") == "Built by the window test.\r\n";
  }

  static constexpr const char* kIndex = "<html>index</html>";
  static constexpr const char* kLogo = "GIF89a logo";
  std::string src, out, script;
};
