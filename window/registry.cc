#include "registry.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "wide.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& name) {
  throw RegistryError(std::string(what) + " '" + name + "'");
}

}  // namespace

void RegistryAccess::SetRootKey(HKEY root) {
  if (root == root_) return;
  CloseKey();
  root_ = root;
}

bool RegistryAccess::OpenKey(const std::string& path, bool create) {
  bool from_root = !path.empty() && path[0] == '\\';
  const std::wstring sub_key = Utf8ToWide(from_root ? path.substr(1) : path);
  HKEY base = (from_root || !key_) ? root_ : key_.get();
  RegistryKeyHandle opened;
  LONG result;
  if (create && !sub_key.empty()) {
    result = RegCreateKeyExW(base, sub_key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, opened.Put(), nullptr);
  } else {
    result = RegOpenKeyExW(base, sub_key.c_str(), 0, KEY_ALL_ACCESS, opened.Put());
  }
  // The old key may be the base of a relative path, so it is closed only after the call.
  CloseKey();
  if (result != ERROR_SUCCESS) return false;
  key_ = std::move(opened);
  return true;
}

bool RegistryAccess::ValueExists(const std::string& name) {
  if (!key_) return false;
  return RegQueryValueExW(key_.get(), Utf8ToWide(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

int RegistryAccess::ReadInteger(const std::string& name) {
  // A value shorter than 4 bytes leaves the rest of the buffer zero. Asked through the ANSI call, which
  // counts a text value in its code-page bytes, so that a short text is told apart from a long one as it
  // always was ("Invalid data type" against "Failed to get data"); the names are ASCII.
  std::uint32_t data = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof data;
  if (!key_ ||
      RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS) {
    Fail("Failed to get data for", name);
  }
  if (type != REG_DWORD) Fail("Invalid data type for", name);
  return static_cast<std::int32_t>(data);
}

std::string RegistryAccess::ReadString(const std::string& name) {
  if (!key_) return {};
  // Read wide: a value written by the ANSI calls reads the same, and one written wide keeps every character.
  const std::wstring wide_name = Utf8ToWide(name);
  DWORD size = 0;
  if (RegQueryValueExW(key_.get(), wide_name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
      size == 0) {
    return {};
  }
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1);
  DWORD type = REG_NONE;
  if (RegQueryValueExW(key_.get(), wide_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                       &size) != ERROR_SUCCESS) {
    Fail("Failed to get data for", name);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for", name);
  // The data need not end in a NUL; the returned size bounds it.
  std::size_t length = std::min<std::size_t>(size / sizeof(wchar_t), buffer.size());
  length = std::find(buffer.data(), buffer.data() + length, L'\0') - buffer.data();
  return WideToUtf8(std::wstring_view(buffer.data(), length));
}

void RegistryAccess::WriteInteger(const std::string& name, int value) {
  std::uint32_t data = static_cast<std::uint32_t>(value);
  if (!key_ ||
      RegSetValueExA(key_.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) !=
          ERROR_SUCCESS) {
    Fail("Failed to set data for", name);
  }
}

void RegistryAccess::WriteString(const std::string& name, const std::string& text) {
  // Written wide, so that every character is kept; the ANSI calls read it in the code page.
  // c_str() supplies the closing NUL, so length plus one characters are stored.
  const std::wstring wide = Utf8ToWide(text);
  if (!key_ ||
      RegSetValueExW(key_.get(), Utf8ToWide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                     static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
    Fail("Failed to set data for", name);
  }
}

void RegistryAccess::CloseKey() { key_.Reset(); }
