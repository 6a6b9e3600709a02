/*
 * Finds processes by program name, reads from another process's memory the command line and folder
 * it holds, and ends a process by id. The read follows a chain of addresses: the environment
 * block, its process parameters, two string headers, then their characters. Those addresses belong
 * to the other process, so they are only passed to ReadProcessMemory and never dereferenced here.
 */
#include "process_watch.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <cstddef>
#include <vector>

#include "unique_handle.h"

namespace {

// Layout of the 64-bit process environment block and its process parameters, as far as read here.
constexpr size_t kPebProcessParameters = 0x20;
constexpr size_t kParamsCurrentDirectory = 0x38;
constexpr size_t kParamsCommandLine = 0x70;

// T must be plain data laid out as in the other process; a partial read counts as failure.
template <typename T>
bool ReadRemote(HANDLE process, const void* address, T& out) {
  SIZE_T got = 0;
  return ReadProcessMemory(process, address, &out, sizeof out, &got) && got == sizeof out;
}

// Length counts bytes without a terminator: 10 bytes make 5 wide characters. An empty string
// succeeds without a remote read.
bool ReadRemoteText(HANDLE process, const UNICODE_STRING& remote, std::string& out) {
  std::vector<wchar_t> wide(remote.Length / sizeof(wchar_t));
  SIZE_T got = 0;
  if (!wide.empty() &&
      !(ReadProcessMemory(process, remote.Buffer, wide.data(), remote.Length, &got) && got == remote.Length))
    return false;
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  out.assign(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return true;
}

}  // namespace

std::set<DWORD> ProcessIdsNamed(const std::string& exe_name) {
  std::set<DWORD> ids;
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));  // INVALID_HANDLE_VALUE on failure
  if (!snapshot) return ids;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
    if (lstrcmpiA(entry.szExeFile, exe_name.c_str()) == 0) ids.insert(entry.th32ProcessID);
  return ids;
}

StartFacts StartFactsOf(DWORD pid) {
  StartFacts facts;
  using QueryFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  KernelHandle owner(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  HANDLE process = owner.get();
  if (!query || !process) return facts;
  PROCESS_BASIC_INFORMATION basic{};
  const char* params = nullptr;
  UNICODE_STRING folder{}, command{};
  // Each step needs the address the one before it fetched, so the first failure stops the chain.
  // The folder may already be filled when the command line fails; rely on the texts only if read
  // is true.
  facts.read =
      query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) >= 0 &&
      ReadRemote(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + kPebProcessParameters, params) &&
      ReadRemote(process, params + kParamsCurrentDirectory, folder) &&
      ReadRemote(process, params + kParamsCommandLine, command) &&
      ReadRemoteText(process, folder, facts.current_folder) && ReadRemoteText(process, command, facts.command_line);
  return facts;
}

bool EndProcess(DWORD pid) {
  KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!process) return true;
  TerminateProcess(process.get(), 1);
  // Termination is asynchronous, so wait up to 5 seconds for the process to end; this needs the
  // SYNCHRONIZE right.
  return WaitForSingleObject(process.get(), 5000) == WAIT_OBJECT_0;
}
