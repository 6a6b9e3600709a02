#include <windows.h>

#include <algorithm>
#include <cstring>

#include "../../lib/ansi.h"
#include "../../lib/error.h"
#include "../../lib/paths.h"
#include "../../lib/text.h"
#include "../../lib/utf8.h"
#include "../../lib/wide.h"
#include "file_system.h"
#include "held_file.h"
#include "scratch_folder.h"
#include "script_files.h"

std::string ReadErrorMessage(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "File not found";
    case ERROR_PATH_NOT_FOUND: return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_ACCESS_DENIED: return "File access denied";
    default: return "I/O error " + std::to_string(code);
  }
}

std::string SystemReason(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = size ? WideToUtf8(std::wstring_view(text, size)) : "system error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

std::string ScriptErrorMessage(unsigned long code, const std::string& path) {
  const std::string message = ReadErrorMessage(code);
  if (path.empty()) return message;
  // A folder named as the script is denied: its own cause is told, not the system's word for it.
  if (code == ERROR_ACCESS_DENIED && FolderExists(path))
    return message + ": " + ShownName(path) + ": it is a folder, not a script";
  const std::string reason = SystemReason(code);
  // The system's text is left out where it only says the message again.
  if (SameTextIgnoreCase(reason, message)) return message + ": " + ShownName(path);
  return message + ": " + ShownName(path) + ": " + reason;
}

std::string CannotCreateMessage(const std::string& path, const std::string& reason) {
  return "Cannot create file " + path + ": " + reason;
}

std::string StreamWriteErrorMessage(const std::string& path, const std::string& reason) {
  return "Stream write error " + path + ": " + reason;
}

ScriptFile::ScriptFile(const std::string& path) : path_(path) {
  if (path.empty()) throw Error(ScriptErrorMessage(ERROR_FILE_NOT_FOUND, path));
  file_.Reset(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file_) throw Error(ScriptErrorMessage(GetLastError(), path));
  on_disk_ = GetFileType(file_.get()) == FILE_TYPE_DISK;
}

size_t ScriptFile::Read(char* buffer, size_t size) {
  DWORD got = 0;
  DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!ReadFile(file_.get(), buffer, want, &got, nullptr)) {
    // A pipe ends when the program that writes it closes its end.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    throw Error(ScriptErrorMessage(GetLastError(), path_));
  }
  return got;
}

void ScriptFile::Skip(size_t bytes) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(bytes);
  if (!on_disk_ || !SetFilePointerEx(file_.get(), distance, nullptr, FILE_CURRENT)) ByteSource::Skip(bytes);
}

bool IsReadOnly(const std::string& path) {
  DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

TextFileWriter::TextFileWriter(const std::string& path, size_t buffer_size)
    : buffer_(buffer_size ? buffer_size : 1), path_(path) {
  // The message, like every stop message, is UTF-8.
  if (IsReadOnly(path)) throw Error(CannotCreateMessage(path, SystemReason(ERROR_ACCESS_DENIED)));
  file_.Reset(CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) throw Error(CannotCreateMessage(path, SystemReason(GetLastError())));
}

void TextFileWriter::Write(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    Flush();
    // A piece larger than the whole buffer goes straight to the file.
    if (bytes.size() >= buffer_.size()) return WriteThrough(bytes.data(), bytes.size());
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void TextFileWriter::Flush() {
  size_t size = used_;
  used_ = 0;
  WriteThrough(buffer_.data(), size);
}

void TextFileWriter::WriteThrough(const char* bytes, size_t size) {
  while (size > 0) {
    DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file_.get(), bytes, want, &written, nullptr) || written != want) {
      // A write that falls short without an error has met a full disk.
      const DWORD error = GetLastError();
      throw Error(StreamWriteErrorMessage(path_, SystemReason(error ? error : ERROR_DISK_FULL)));
    }
    bytes += written;
    size -= written;
  }
}

std::wstring OnDiskPath(const std::string& target_path, uint32_t& attributes) {
  std::wstring target = SystemPath(target_path);
  attributes = INVALID_FILE_ATTRIBUTES;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(target.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    attributes = found.dwFileAttributes;
    const size_t folder_end = target.find_last_of(L"\\/:");
    target.replace(folder_end == std::wstring::npos ? 0 : folder_end + 1, std::wstring::npos, found.cFileName);
  }
  return target;
}

uint32_t PutInPlace(const std::wstring& replacement, const std::wstring& target) {
  if (MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  const DWORD error = GetLastError();
  // A target held open without sharing makes the rename fail as "access denied"; its own reason is told.
  if (error == ERROR_ACCESS_DENIED) {
    const HANDLE held = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(held);
  }
  return error;
}

void WriteTextFile(const std::string& path, std::string_view bytes) {
  // Made in a scratch folder of its own beside path, so that a program ended in the middle leaves only a
  // folder that is known as the program's own, which the next file written here takes away.
  const std::string folder = Utf8FolderPart(path);
  MendLeftovers(folder);
  uint32_t error = 0;
  const std::unique_ptr<ScratchFolder> scratch = ScratchFolder::Make(folder, &error);
  if (!scratch) throw Error(CannotCreateMessage(path, SystemReason(error)));
  if (!WriteTextFile(path, bytes, WideToUtf8(scratch->NewFile())))
    throw Error(CannotCreateMessage(path, SystemReason(ERROR_NOT_SAME_DEVICE)));
}

bool WriteTextFile(const std::string& path, std::string_view bytes, const std::string& temporary,
                   const std::function<bool()>& go_on) {
  if (IsReadOnly(path)) throw Error(CannotCreateMessage(path, SystemReason(ERROR_ACCESS_DENIED)));
  const std::wstring replacement = SystemPath(temporary);
  try {
    TextFileWriter file(temporary);
    file.Write(bytes);
    file.Flush();
  } catch (const Error& e) {
    DeleteFileW(replacement.c_str());
    // The temporary name is this program's own business: a file that cannot be made or written is named
    // as asked, with the reason the temporary one gave.
    const std::string_view message = e.what();
    const std::string made_as = CannotCreateMessage(temporary, "");
    if (message.rfind(made_as, 0) == 0) throw Error(CannotCreateMessage(path, std::string(message.substr(made_as.size()))));
    const std::string written_as = StreamWriteErrorMessage(temporary, "");
    if (message.rfind(written_as, 0) == 0)
      throw Error(StreamWriteErrorMessage(path, std::string(message.substr(written_as.size()))));
    throw;
  }
  const uint32_t error = WhileHeld(
      [&] {
        uint32_t attributes = 0;
        return PutInPlace(replacement, OnDiskPath(path, attributes));
      },
      go_on);
  if (error != 0) {
    DeleteFileW(replacement.c_str());
    if (error == ERROR_NOT_SAME_DEVICE) return false;
    throw Error(CannotCreateMessage(path, fs_error::HeldByAnother(error) ? InUseReason(error, path, "the file")
                                                                         : SystemReason(error)));
  }
  return true;
}
