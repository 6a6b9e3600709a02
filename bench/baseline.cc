// The floor of the benchmark: the same file-system calls that a copy run makes for the same files, and
// nothing else: no script, no status output.
//
//   baseline.exe copy PLAN   carries out a plan written by the generator, one operation per line, fields
//                            separated by tabs:
//                              D  folder                       CreateDirectoryA
//                              P  source-folder pattern target-folder
//                                 FindFirstFileA/FindNextFileA on source-folder + pattern; every entry that
//                                 is no folder and not hidden, system or a volume label is copied with
//                                 CopyFileA(source-folder + name, target-folder + name, TRUE)
//                              C  source target                CopyFileA(source, target, TRUE)
//                              W  source target                the bytes of source written as target with
//                                                              CreateFileA(CREATE_ALWAYS) and one WriteFile
//                                                              (the floor of writing a text block)
//   baseline.exe read FILE   reads FILE through ReadFile in 64 KiB blocks and prints how many CR bytes it
//                            holds: the floor of reading a script.
//
// Copies pass bFailIfExists = TRUE, as the program does for a target that does not exist yet (each
// benchmark run starts from an empty destination). Under Wine that is the cheaper call: with FALSE,
// CopyFileA first tries to open the target to rule out copying a file onto itself, one more look-up of a
// missing name, which Wine answers by reading the whole destination folder.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr DWORD kBlock = 64 * 1024;
constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8;

bool ReadWhole(const std::string& path, std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.clear();
  std::vector<char> block(kBlock);
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, block.data(), kBlock, &got, nullptr)) && got > 0) bytes.append(block.data(), got);
  CloseHandle(file);
  return ok;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

void CopyMatches(const std::string& source, const std::string& pattern, const std::string& target) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((source + pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (entry.dwFileAttributes & kSkipped) continue;
    CopyFileA((source + entry.cFileName).c_str(), (target + entry.cFileName).c_str(), TRUE);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

int RunPlan(const std::string& plan_path) {
  std::string plan;
  if (!ReadWhole(plan_path, plan)) {
    std::fprintf(stderr, "baseline: cannot read %s\n", plan_path.c_str());
    return 1;
  }
  std::string text;
  size_t start = 0;
  while (start < plan.size()) {
    size_t end = plan.find('\n', start);
    if (end == std::string::npos) end = plan.size();
    std::string_view line(plan.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::vector<std::string> f = Fields(line);
    if (f[0] == "D" && f.size() == 2) {
      CreateDirectoryA(f[1].c_str(), nullptr);
    } else if (f[0] == "P" && f.size() == 4) {
      CopyMatches(f[1], f[2], f[3]);
    } else if (f[0] == "C" && f.size() == 3) {
      CopyFileA(f[1].c_str(), f[2].c_str(), TRUE);
    } else if (f[0] == "W" && f.size() == 3) {
      if (!ReadWhole(f[1], text) || !WriteWhole(f[2], text)) {
        std::fprintf(stderr, "baseline: cannot write %s\n", f[2].c_str());
        return 1;
      }
    } else {
      std::fprintf(stderr, "baseline: bad plan line: %.*s\n", int(line.size()), line.data());
      return 1;
    }
  }
  return 0;
}

int CountCarriageReturns(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "baseline: cannot open %s (error %lu)\n", path.c_str(), GetLastError());
    return 1;
  }
  std::vector<char> block(kBlock);
  unsigned long long count = 0;
  DWORD got = 0;
  while (ReadFile(file, block.data(), kBlock, &got, nullptr) && got > 0) {
    for (DWORD i = 0; i < got; ++i) count += block[i] == '\r';
  }
  CloseHandle(file);
  std::printf("%llu\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "copy") == 0) return RunPlan(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return CountCarriageReturns(argv[2]);
  std::fprintf(stderr, "usage: baseline.exe copy PLAN | baseline.exe read FILE\n");
  return 2;
}
