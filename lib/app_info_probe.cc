// Test helper: starts uLib as the program does and prints the start-up facts of its own program file,
// one "Name=value" line each, so a test can run copies of it under other names and in other folders.
#include <windows.h>

#include <string>
#include <utility>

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
  const std::pair<const char*, const std::string*> facts[] = {
      {"ExeFileName", &ExeFileName}, {"ExeFolder", &ExeFolder}, {"ExeBaseName", &ExeBaseName},
      {"Language", &AppInfo->Language}, {"FileName", &AppInfo->FileName},
      {"CompanyName", &AppInfo->CompanyName}, {"FileDescription", &AppInfo->FileDescription},
      {"FileVersion", &AppInfo->FileVersion}, {"InternalName", &AppInfo->InternalName},
      {"LegalCopyright", &AppInfo->LegalCopyright}, {"LegalTradeMarks", &AppInfo->LegalTradeMarks},
      {"OriginalFilename", &AppInfo->OriginalFilename}, {"ProductName", &AppInfo->ProductName},
      {"ProductVersion", &AppInfo->ProductVersion}, {"Comments", &AppInfo->Comments},
  };
  for (const auto& [name, value] : facts) PrintLine(name, *value);
  return 0;
}
