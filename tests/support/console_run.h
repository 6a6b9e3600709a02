#pragma once
// Running lumarixc.exe, which lies beside the test programs, and reading what it printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "wide.h"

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

/// Adds every file under folder (UTF-16, ending in a backslash) as "path=content", and every folder as
/// "path\", the names in UTF-8: read wide, so that a name shows as it is on the disk, whatever its characters.
inline void AddWideListing(const std::wstring& folder, const std::wstring& prefix, std::vector<std::string>& rows) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      rows.push_back(WideToUtf8(prefix + name) + "\\");
      AddWideListing(folder, prefix + name + L"\\", rows);
    } else {
      rows.push_back(WideToUtf8(prefix + name) + "=" + ReadFileBytesUtf8(WideToUtf8(folder + prefix + name)));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
