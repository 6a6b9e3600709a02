#include "report_path.h"

#include <windows.h>

#include "../lib/paths.h"
#include "../lib/text.h"
#include "../lib/wide.h"

namespace {

// The name after the last backslash, slash or colon, upper-cased by the system's rule.
std::wstring UpperFileName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  std::wstring name = Utf8ToWide(cut == std::string::npos ? path : path.substr(cut + 1));
  if (!name.empty()) CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

}  // namespace

std::string ReportPathRefusedBeforeRun(const std::string& report, const std::string& script) {
  const std::wstring name = UpperFileName(report);
  const size_t cut = report.find_last_of("\\/:");
  const std::string last = cut == std::string::npos ? report : report.substr(cut + 1);
  if (report.rfind("\\\\.\\", 0) == 0 || IsDeviceName(last) || name == L"CONIN$" || name == L"CONOUT$")
    return "--report " + report + " names a device, which keeps no file; name a file";
  if (SameFile(report, script)) return "--report " + report + " names the script itself; name another file";
  return {};
}

std::string ReportPathTakenByRun(const std::string& report, const RunReport& run) {
  // Only files with the report's name (or with a short name, which may stand for it) are looked at
  // closely: a run of thousands of files costs thousands of name comparisons, not look-ups.
  const std::wstring report_name = UpperFileName(report);
  const std::wstring report_long_name = UpperFileName(WideToUtf8(PathIdentity(report)));
  auto may_be = [&](const std::string& path) {
    if (path.empty()) return false;
    const std::wstring name = UpperFileName(path);
    return name == report_name || name == report_long_name || name.find(L'~') != std::wstring::npos;
  };
  for (const FileRecord& file : run.Files()) {
    if (may_be(file.target) && SameFile(report, file.target))
      return std::string(file.result == FileRecord::Result::kWritten ? "written" : "the target of") + " line " +
             std::to_string(file.line) + " (" + file.target + ")";
    if (may_be(file.source) && SameFile(report, file.source))
      return "a source of line " + std::to_string(file.line) + " (" + file.source + ")";
  }
  return {};
}
