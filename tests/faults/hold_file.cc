// Test helper: another process that holds a file open. hold_file PATH ACCESS SHARE [MS] opens PATH (an
// existing file or folder) with the access ("r", "w" or "rw") and share mode ("-" none, or any of "r", "w")
// given, writes "held" or "failed <code>" on standard output, then keeps the file open until its standard
// input ends, or for MS milliseconds when given.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

void Say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

DWORD Flags(const std::string& letters, DWORD read, DWORD write) {
  DWORD flags = 0;
  if (letters.find('r') != std::string::npos) flags |= read;
  if (letters.find('w') != std::string::npos) flags |= write;
  return flags;
}

DWORD WINAPI ReadToEnd(void*) {
  char byte;
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  HANDLE file = CreateFileA(argv[1], Flags(argv[2], GENERIC_READ, GENERIC_WRITE),
                            Flags(argv[3], FILE_SHARE_READ, FILE_SHARE_WRITE), nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Say("failed " + std::to_string(GetLastError()) + "\n");
    return 1;
  }
  Say("held\n");
  HANDLE reader = CreateThread(nullptr, 0, ReadToEnd, nullptr, 0, nullptr);
  WaitForSingleObject(reader, argc == 5 ? static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)) : INFINITE);
  CloseHandle(file);
  ExitProcess(0);
}
