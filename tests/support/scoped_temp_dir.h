#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it at the
// end. Paths are ANSI texts with backslashes, as the program uses them.
#include <windows.h>

#include <string>

#include "unique_handle.h"

class ScopedTempDir {
 public:
  ScopedTempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
      path_ = std::string(base) + "lmx" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter) + "\\";
      if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
  }
  ~ScopedTempDir() { RemoveTree(path_); }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  /// The folder, ending in a backslash.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + relative; }

  static void RemoveTree(const std::string& folder) {
    const int size = MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0);
    std::wstring wide(size, L'\0');
    MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), wide.data(), size);
    const bool drive_path = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    RemoveTree(drive_path ? L"\\\\?\\" + wide : wide);
  }

  /// Removes a folder (its path ending in a backslash; in the long form \\?\... when absolute) with the wide
  /// calls, so that no name the code page lacks, and no path past 260 characters, is left behind.
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    SearchHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
    if (search) {
      do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring full = folder + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(full + L"\\");
        } else {
          SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(full.c_str());
        }
      } while (FindNextFileW(search.get(), &found));
    }
    RemoveDirectoryW(folder.c_str());
  }

 private:
  std::string path_;
};

/// text in UTF-16, its bytes read in the code page (as the ANSI calls take them) or as UTF-8.
inline std::wstring WideOf(const std::string& text, UINT code_page = CP_UTF8) {
  const int size = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

/// Writes bytes to a new file named in UTF-8 (any character), replacing any file of that name.
inline bool WriteFileBytesUtf8(const std::string& path, const std::string& bytes) {
  FileHandle file(
      CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return ok && written == bytes.size();
}

/// Writes bytes to a new file, replacing any file of that name.
inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return ok && written == bytes.size();
}

/// What is left to read from an open file, read to its end.
inline std::string ReadAllBytes(HANDLE file) {
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

/// The whole content of a file, or "<missing>" when it cannot be opened.
inline std::string ReadFileBytes(const std::string& path) {
  FileHandle file(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  return file ? ReadAllBytes(file.get()) : "<missing>";
}

/// The same for a file named in UTF-8 (any character).
inline std::string ReadFileBytesUtf8(const std::string& path) {
  FileHandle file(CreateFileW(WideOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  return file ? ReadAllBytes(file.get()) : "<missing>";
}

inline bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool DirExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
