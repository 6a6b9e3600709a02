#include "check_command.h"

#include <windows.h>

#include <exception>

#include "../lib/ansi.h"
#include "../lib/error.h"
#include "../script/check.h"
#include "../script/win32_file_system.h"
#include "write_all.h"

int RunCheckCommand(const std::string& script, const std::string& folder) {
  Win32FileSystem files;
  std::vector<Finding> findings;
  try {
    findings = CheckScript(files, {AnsiToUtf8(script), AnsiToUtf8(folder)}).findings;  // UTF-8 edge
  } catch (const std::exception& e) {
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), ErrorBoxText(e.what()) + "\r\n");
    return 1;
  }
  std::string out;
  for (const Finding& finding : findings) {
    // One line each, whatever bytes the script holds: a control byte shows as "?".
    std::string text = Utf8ToAnsi(finding.Text());  // UTF-8 edge
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    out += script + "(" + std::to_string(finding.line) + "): " + text + "\r\n";
  }
  out += script + ": " + FindingCount(findings) + "\r\n";
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), out);
  return NeedsAttention(findings) ? 4 : 0;
}
