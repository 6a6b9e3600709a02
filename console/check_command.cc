#include "check_command.h"

#include <windows.h>

#include <exception>

#include "../lib/error.h"
#include "../script/check/check.h"
#include "../script/fs/win32_file_system.h"
#include "console_output.h"

int RunCheckCommand(const std::string& script, const std::string& folder) {
  ConsoleStream out(GetStdHandle(STD_OUTPUT_HANDLE)), err(GetStdHandle(STD_ERROR_HANDLE));
  Win32FileSystem files;
  CheckResult result;
  try {
    result = CheckScript(files, {script, folder});
  } catch (const std::exception& e) {
    err.Write(ErrorBoxText(e.what()) + "\r\n");
    return 1;
  }
  // The findings in the script's reading, as a run's lines are.
  out.SetEncoding(result.encoding);
  std::string text;
  for (const Finding& finding : result.findings) {
    // One line each, whatever bytes the script holds.
    text += script + "(" + std::to_string(finding.line) + "): " + OneLine(finding.Text()) + "\r\n";
  }
  text += script + ": " + FindingCount(result.findings) + "\r\n";
  out.Write(text);
  return NeedsAttention(result.findings) ? 4 : 0;
}
