#pragma once
// What the runner tests share: a host that records what a run shows, and a temporary work folder with a
// source tree, a destination and a script file.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../lib/error.h"
#include "runner.h"
#include "scoped_temp_dir.h"
#include "../fs/win32_file_system.h"

/// Records status texts and the idle line with the number of repaint points passed before each, and the
/// busy calls (the readings told are kept apart), as one log of lines such as "busy on", "Start @0",
/// "index.htm @8", "face: @20", "busy off"
/// ("face:" is the cleared line on the button face).
class RecordingHost : public RunnerHost {
 public:
  std::string script;
  std::string fallback;
  std::vector<std::string> log;
  int repaints = 0;

  void ShowStatus(const std::string& text) override {
    log.push_back(text + " @" + std::to_string(repaints));
    statuses.push_back(text);
  }
  void ShowIdle() override {
    log.push_back("face: @" + std::to_string(repaints));
    statuses.push_back("");
  }
  void RepaintPoint() override { ++repaints; }
  void SetBusy(bool busy) override { log.push_back(busy ? "busy on" : "busy off"); }
  void ScriptReading(ScriptEncoding encoding) override { readings.push_back(encoding); }

  /// The status texts alone, in order.
  std::vector<std::string> statuses;
  /// The readings told, in order: one per run.
  std::vector<ScriptEncoding> readings;
};

/// Joins texts with "|", sorted first when asked (for the matches of a pattern, whose order is the file
/// system's).
inline std::string Join(std::vector<std::string> texts, bool sorted = false) {
  if (sorted) std::sort(texts.begin(), texts.end());
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) joined += (i ? "|" : "") + texts[i];
  return joined;
}

/// Every file under folder (ending in a backslash), as "relative\path=content", sorted and joined by "|";
/// an empty folder shows as "relative\path\".
inline std::string Tree(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> rows;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + prefix + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        std::string inner = Tree(folder, prefix + name + "\\");
        rows.push_back(inner.empty() ? prefix + name + "\\" : inner);
      } else {
        rows.push_back(prefix + name + "=" + ReadFileBytes(folder + prefix + name));
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  return Join(rows, true);
}

/// The problems a run of a table row gives: the row's own, and when it wrote no file and stopped at no error,
/// the warning that the script did nothing, on line 1.
inline std::string WithNothingDone(std::string problems, const std::string& tree) {
  if (tree.empty() && problems.find("error") == std::string::npos)
    problems += std::string(problems.empty() ? "" : "|") + "1: warning: the script did nothing: no line copied "
                "or wrote a file (lines end in CR or CR LF, and headers such as [Copy] stand alone on their line, "
                "spelt exactly)";
  return problems;
}

/// A work folder holding src\ and dst\ and a script written on demand; Run runs it and keeps its outcome
/// and the message of the error that stopped it, if any.
struct ScriptRun {
  ScopedTempDir dir;
  std::string src = dir / "src\\";
  std::string dst = dir / "dst\\";
  RecordingHost host;
  Win32FileSystem files;
  ScriptRunner runner{host, files};
  RunOutcome outcome;
  std::string error;

  ScriptRun() {
    CreateDirectoryA(src.c_str(), nullptr);
    CreateDirectoryA(dst.c_str(), nullptr);
    host.script = dir / "test.lumarix";
  }

  /// Writes a source file, making its folders; attributes such as FILE_ATTRIBUTE_HIDDEN are set after.
  void Source(const std::string& relative, const std::string& content, DWORD attributes = 0) {
    MakeFolders(src + relative);
    WriteFileBytes(src + relative, content);
    if (attributes) SetFileAttributesA((src + relative).c_str(), attributes);
  }

  /// Runs the script bytes, after the Setup lines that point Source and Destination at src and dst.
  void RunWithFolders(const std::string& body) {
    Run("[Setup]\r\nSource=" + src + "\r\nDestination=" + dst + "\r\n" + body);
  }

  void Run(const std::string& bytes) {
    WriteFileBytes(host.script, bytes);
    outcome = runner.RunScript({host.script, host.fallback, true});
    error = outcome.stop.value_or("");
  }

  /// The report's failures and warnings as "LINE: error|warning: TEXT", joined by "|", with the work
  /// folder's path written as "<dir>".
  std::string Problems() const {
    std::vector<std::string> rows;
    for (const Problem& p : outcome.report.Problems()) {
      std::string row = std::to_string(p.line) + (p.IsError() ? ": error: " : ": warning: ") + p.Text();
      for (size_t at; (at = row.find(dir.path())) != std::string::npos;) row.replace(at, dir.path().size(), "<dir>");
      rows.push_back(row);
    }
    return Join(rows);
  }

  static void MakeFolders(const std::string& path) {
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
      CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
  }
};
