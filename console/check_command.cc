#include "check_command.h"

#include <windows.h>

#include <exception>

#include "../lib/error.h"
#include "../script/check.h"
#include "../script/win32_file_system.h"

namespace {

void WriteAll(HANDLE handle, const std::string& bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    DWORD want = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!WriteFile(handle, at, want, &written, nullptr) || written == 0) return;
    at += written;
    left -= written;
  }
}

}  // namespace

int RunCheckCommand(const std::string& script, const std::string& folder) {
  Win32FileSystem files;
  std::vector<Finding> findings;
  try {
    findings = CheckScript(files, {script, folder});
  } catch (const std::exception& e) {
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), ErrorBoxText(e.what()) + "\r\n");
    return 1;
  }
  std::string out;
  for (const Finding& finding : findings) {
    // One line each, whatever bytes the script holds: a control byte shows as "?".
    std::string text = finding.Text();
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    out += script + "(" + std::to_string(finding.line) + "): " + text + "\r\n";
  }
  out += script + ": " + FindingCount(findings) + "\r\n";
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), out);
  return NeedsAttention(findings) ? 4 : 0;
}
