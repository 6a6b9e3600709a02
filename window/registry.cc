#include "registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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
  std::string sub_key = from_root ? path.substr(1) : path;
  HKEY base = (from_root || !key_) ? root_ : key_.get();
  RegistryKeyHandle opened;
  LONG result;
  if (create && !sub_key.empty()) {
    result = RegCreateKeyExA(base, sub_key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, opened.Put(), nullptr);
  } else {
    result = RegOpenKeyExA(base, sub_key.c_str(), 0, KEY_ALL_ACCESS, opened.Put());
  }
  // The old key may be the base of a relative path, so it is closed only after the call.
  CloseKey();
  if (result != ERROR_SUCCESS) return false;
  key_ = std::move(opened);
  return true;
}

bool RegistryAccess::ValueExists(const std::string& name) {
  if (!key_) return false;
  return RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

int RegistryAccess::ReadInteger(const std::string& name) {
  // A value shorter than 4 bytes leaves the rest of the buffer zero.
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
  DWORD size = 0;
  if (RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0) {
    return {};
  }
  std::vector<char> buffer(size);
  DWORD type = REG_NONE;
  if (RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    Fail("Failed to get data for", name);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) Fail("Invalid data type for", name);
  // The data need not end in a NUL; the returned size bounds it.
  std::size_t length = std::min<std::size_t>(size, buffer.size());
  const void* nul = std::memchr(buffer.data(), '\0', length);
  if (nul != nullptr) length = static_cast<const char*>(nul) - buffer.data();
  return std::string(buffer.data(), length);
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
  // c_str() supplies the closing NUL, so length plus one bytes are stored.
  if (!key_ ||
      RegSetValueExA(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS) {
    Fail("Failed to set data for", name);
  }
}

void RegistryAccess::CloseKey() { key_.Reset(); }
