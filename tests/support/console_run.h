#pragma once
// Running lumarixc.exe, which lies beside the test programs, and reading what it printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"

/// Runs lumarixc.exe with the arguments in the folder cwd (see RunChild). A process the system could not
/// start at all (under Wine a start fails now and then on a busy machine) is started again, up to three
/// times, since that is no answer of the program's; a start that never succeeds fails the test.
inline ChildResult RunConsole(const std::vector<std::string>& args, const std::string& cwd,
                              ArgumentText text = ArgumentText::kCodePage) {
  ChildResult result;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    result = RunChild(TestBinFolder() + "lumarixc.exe", args, cwd, {}, text);
    if (result.started) break;
    std::printf("attempt %d: %s\n", attempt, result.err.c_str());
    Sleep(500);
  }
  EXPECT_TRUE(result.started) << result.err;
  return result;
}

/// The lines of a program's output, each ended by CR LF; a last line without its end is left out.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}
