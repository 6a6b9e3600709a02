// Test helper: starts uLib as the program does and prints the start-up facts of its own program file,
// one "Name=value" line each, so a test can run copies of it under other names and in other folders.
#include <windows.h>

#include <string>

#include "app_info.h"

namespace {

void PrintLine(const char* name, const std::string& value) {
  std::string line = std::string(name) + "=" + value + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

int main() {
  ULibScope ulib;
  PrintLine("ExeFileName", ExeFileName);
  PrintLine("ExeFolder", ExeFolder);
  PrintLine("ExeBaseName", ExeBaseName);
  PrintLine("Language", AppInfo->Language);
  PrintLine("FileName", AppInfo->FileName);
  PrintLine("CompanyName", AppInfo->CompanyName);
  PrintLine("FileDescription", AppInfo->FileDescription);
  PrintLine("FileVersion", AppInfo->FileVersion);
  PrintLine("InternalName", AppInfo->InternalName);
  PrintLine("LegalCopyright", AppInfo->LegalCopyright);
  PrintLine("LegalTradeMarks", AppInfo->LegalTradeMarks);
  PrintLine("OriginalFilename", AppInfo->OriginalFilename);
  PrintLine("ProductName", AppInfo->ProductName);
  PrintLine("ProductVersion", AppInfo->ProductVersion);
  PrintLine("Comments", AppInfo->Comments);
  return 0;
}
