#include "check_command.h"

#include <windows.h>

#include <exception>

#include "../lib/ansi.h"
#include "../lib/error.h"
#include "../script/check.h"
#include "../script/win32_file_system.h"
#include "console_output.h"

int RunCheckCommand(const std::string& script, const std::string& folder) {
  ConsoleStream out(GetStdHandle(STD_OUTPUT_HANDLE)), err(GetStdHandle(STD_ERROR_HANDLE));
  Win32FileSystem files;
  std::vector<Finding> findings;
  try {
    findings = CheckScript(files, {script, Utf8ToAnsi(folder)});  // UTF-8 edge
  } catch (const std::exception& e) {
    err.Write(AnsiToUtf8(ErrorBoxText(e.what())) + "\r\n");  // UTF-8 edge
    return 1;
  }
  // The findings in the script's reading, as a run's lines are.
  out.SetEncoding(ScriptEncoding::kCodePage);  // UTF-8 edge: the check result's encoding
  std::string text;
  for (const Finding& finding : findings) {
    // One line each, whatever bytes the script holds: a control byte shows as "?".
    std::string line = AnsiToUtf8(finding.Text());  // UTF-8 edge
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    text += script + "(" + std::to_string(finding.line) + "): " + line + "\r\n";
  }
  text += script + ": " + FindingCount(findings) + "\r\n";
  out.Write(text);
  return NeedsAttention(findings) ? 4 : 0;
}
