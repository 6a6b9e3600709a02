// The floor's work: see floor.h.
#include "floor.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace floor_work {
namespace {


// Caps the bytes asked of each ReadFile here; the hold buffer is also filled in steps of at most
// this size.
constexpr DWORD kBlock = 64 * 1024;
// An entry with any one of these bits is passed over. The directory bit also drops the "." and
// ".." entries that a search for "*" returns.
constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8;

// Replaces the old content of bytes, so a caller may reuse one string. A successful read of 0
// bytes marks the end of the file and leaves ok true; a failed read returns false with the part
// read so far still in bytes.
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
  // The count is compared with the full size, so a short write is a failure too. Empty content
  // leaves an empty file and succeeds.
  bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Joins the two halves into one count of 100 ns units, so that times can be subtracted: high 1 and
// low 5 give 4294967301.
unsigned long long Time(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The target has the source's size and a last-write time within 2 s of the source's.
bool UpToDate(const std::string& target, DWORD size_high, DWORD size_low, const FILETIME& written) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A target that is missing or can't be queried is not up to date, which makes the caller try the
  // copy.
  if (!GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data)) return false;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.nFileSizeHigh != size_high ||
      data.nFileSizeLow != size_low)
    return false;
  // The values are unsigned, so the smaller is taken from the larger; a plain a - b would wrap for
  // an older target. 20000000 units of 100 ns are 2 s, and exactly 2 s still passes.
  const unsigned long long a = Time(data.ftLastWriteTime), b = Time(written);
  return (a > b ? a - b : b - a) <= 20000000ULL;
}

void CopyMatches(const std::string& source, const std::string& pattern, const std::string& target, ShowName show,
                 bool update) {
  WIN32_FIND_DATAA entry;
  // The parts are joined with nothing between them, so source, like target, must end in a
  // backslash.
  HANDLE search = FindFirstFileA((source + pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while, continue goes to the condition, so the search still advances.
    if (entry.dwFileAttributes & kSkipped) continue;
    if (show) show(entry.cFileName);
    const std::string to = target + entry.cFileName;
    if (!update) {
      CopyFileA((source + entry.cFileName).c_str(), to.c_str(), TRUE);
    } else if (!UpToDate(to, entry.nFileSizeHigh, entry.nFileSizeLow, entry.ftLastWriteTime)) {
      // FALSE lets the copy replace an outdated target, where TRUE would fail.
      CopyFileA((source + entry.cFileName).c_str(), to.c_str(), FALSE);
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// Splits at every tab and keeps empty fields: "D\tx" gives "D" and "x", and "D\t" gives "D" and
// "". At least one field comes back, so f[0] in RunPlan exists.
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

// The last component of a path: what the status line shows for a single-file line or a text block.
const char* NameOf(const std::string& path) {
  // The result points into path and is valid only while that string lives unchanged. Without a
  // backslash it is the whole path.
  size_t slash = path.find_last_of('\\');
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

// Lines run in plan order, so a folder's D line must come before the lines that fill it. A bad
// line or a failed W line ends the run, and what earlier lines did stays.
int RunPlan(const std::string& plan_path, ShowName show, bool update) {
  std::string plan;
  if (!ReadWhole(plan_path, plan)) {
    std::fprintf(stderr, "baseline: cannot read %s\n", plan_path.c_str());
    return 1;
  }
  std::string text;
  size_t start = 0;
  while (start < plan.size()) {
    size_t end = plan.find('\n', start);
    // A last line without a newline still counts; start then passes the end of the plan and the
    // loop stops.
    if (end == std::string::npos) end = plan.size();
    std::string_view line(plan.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::vector<std::string> f = Fields(line);
    if (f[0] == "D" && f.size() == 2) {
      // The result is not looked at, so a folder that already exists doesn't stop the plan.
      CreateDirectoryA(f[1].c_str(), nullptr);
    } else if (f[0] == "P" && f.size() == 4) {
      CopyMatches(f[1], f[2], f[3], show, update);
    } else if (f[0] == "C" && f.size() == 3) {
      if (show) show(NameOf(f[2]));
      WIN32_FILE_ATTRIBUTE_DATA source;
      // With update, a source whose attributes can't be read is not copied, and its target isn't
      // looked at.
      if (!update) {
        CopyFileA(f[1].c_str(), f[2].c_str(), TRUE);
      } else if (GetFileAttributesExA(f[1].c_str(), GetFileExInfoStandard, &source) &&
                 !UpToDate(f[2], source.nFileSizeHigh, source.nFileSizeLow, source.ftLastWriteTime)) {
        CopyFileA(f[1].c_str(), f[2].c_str(), FALSE);
      }
    } else if (f[0] == "W" && f.size() == 3) {
      if (show) show(NameOf(f[2]));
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

long long CountCarriageReturns(const std::string& path, bool hold) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "baseline: cannot open %s (error %lu)\n", path.c_str(), GetLastError());
    return -1;
  }
  unsigned long long count = 0;
  DWORD got = 0;
  if (hold) {
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    const size_t room = static_cast<size_t>(size.QuadPart);
    std::unique_ptr<char[]> all(new char[room + 1]);  // not zero-filled: each page is first touched by a read
    size_t held = 0;
    // The request never exceeds the room left: 100000 bytes are read as 65536 and then 34464. If
    // the file ends early, got is 0 and only the held bytes are counted.
    while (held < room && ReadFile(file, all.get() + held, static_cast<DWORD>(std::min<size_t>(kBlock, room - held)),
                                   &got, nullptr) && got > 0)
      held += got;
    for (size_t i = 0; i < held; ++i) count += all[i] == '\r';
  } else {
    std::vector<char> block(kBlock);
    while (ReadFile(file, block.data(), kBlock, &got, nullptr) && got > 0) {
      for (DWORD i = 0; i < got; ++i) count += block[i] == '\r';
    }
  }
  CloseHandle(file);
  return static_cast<long long>(count);
}

long long MakeFolderPath(const std::string& path) {
  std::wstring wide(path.begin(), path.end());  // the benchmark's paths are ASCII
  // Otherwise the last folder would be tried twice, with and without its trailing backslash.
  if (!wide.empty() && wide.back() == L'\\') wide.pop_back();
  const std::wstring prefix = L"\\\\?\\";
  long long made = 0;
  // The search starts after the root, such as "Z:\". For Z:\a\b it stops at 4 and makes Z:\a, then
  // gets npos, for which substr takes the whole path and the loop returns below.
  for (size_t at = wide.find(L'\\', 3);; at = wide.find(L'\\', at + 1)) {
    const std::wstring folder = prefix + wide.substr(0, at);
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      ++made;
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      std::fprintf(stderr, "cannot make folder %zu characters long: error %lu\n", folder.size(), GetLastError());
      // The extra 1 keeps a failure negative even when nothing was made: 0 gives -1 and 2 gives
      // -3, which main turns back into 2.
      return -made - 1;
    }
    if (at == std::wstring::npos) return made;
  }
}

}  // namespace floor_work
