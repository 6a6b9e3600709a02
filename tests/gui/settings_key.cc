/*
 * Seeds, reads and clears registry values for the tests through the Win32 calls. No handle is kept
 * between calls, so a read sees what the program has stored in the meantime. PutNumber and PutText
 * encode their argument and go through Put; Get returns raw bytes with their type, which Number
 * and Text then decode.
 */
#include "settings_key.h"

#include <cstring>

#include "../../window/registry.h"
#include "../../window/registry_test_support.h"
#include "wide.h"

std::optional<int32_t> StoredValue::Number() const {
  // The size check keeps the copy below within the bytes; a REG_DWORD of another length gives
  // nullopt.
  if (type != REG_DWORD || bytes.size() != 4) return std::nullopt;
  int32_t n;
  std::memcpy(&n, bytes.data(), 4);
  return n;
}

std::optional<std::string> StoredValue::Text() const {
  if (type != REG_SZ) return std::nullopt;
  // Without a NUL, find gives npos and substr keeps everything.
  return bytes.substr(0, bytes.find('\0'));
}

bool RegistryKey::Exists() const {
  RegistryKeyHandle key;
  return RegOpenKeyExA(root_, path_.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

bool RegistryKey::Remove() const {
  // The result is ignored because deleting a missing key fails too; Exists decides.
  RegDeleteTreeA(root_, path_.c_str());
  return !Exists();
}

bool RegistryKey::Put(const std::string& name, DWORD type, const std::string& bytes) const {
  RegistryKeyHandle key;
  // An existing key is opened with its other values kept.
  if (RegCreateKeyExA(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool RegistryKey::PutNumber(const std::string& name, int32_t number) const {
  return Put(name, REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4));
}

bool RegistryKey::PutText(const std::string& name, const std::string& text) const {
  // The NUL counts in the stored size, so an empty text is stored as one byte.
  return Put(name, REG_SZ, text + '\0');
}

bool RegistryKey::Delete(const std::string& name) const {
  RegistryKeyHandle key;
  if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_SET_VALUE, key.Put()) != ERROR_SUCCESS) return true;
  const LONG result = RegDeleteValueA(key.get(), name.c_str());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

std::optional<StoredValue> RegistryKey::Get(const std::string& name) const {
  RegistryKeyHandle key;
  if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return std::nullopt;
  StoredValue value;
  DWORD size = 0;
  // With no buffer this call only reports the size; the second one fetches the data.
  LONG result = RegQueryValueExA(key.get(), name.c_str(), nullptr, &value.type, nullptr, &size);
  if (result == ERROR_SUCCESS) {
    value.bytes.resize(size);
    result =
        RegQueryValueExA(key.get(), name.c_str(), nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()),
                         &size);
    value.bytes.resize(size);
  }
  if (result != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// The wide call keeps characters that the ANSI code page lacks, which Get would lose.
std::optional<std::string> RegistryKey::GetText(const std::string& name) const {
  RegistryKeyHandle key;
  if (RegOpenKeyExA(root_, path_.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return std::nullopt;
  const std::wstring wide_name = Utf8ToWide(name);
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueExW(key.get(), wide_name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  // The size is in bytes: 6 bytes give 4 elements, the last staying zero so that find below meets
  // a NUL even if none was stored.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key.get(), wide_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  text.resize(text.find(L'\0'));
  return WideToUtf8(text);
}

int RegistryKey::ValueCount() const { return regtest::ValueCount(root_, path_); }

std::ostream& operator<<(std::ostream& out, const StoredValue& value) {
  // A REG_DWORD of the wrong length falls through to the last line.
  if (auto n = value.Number()) return out << "REG_DWORD " << *n;
  if (auto t = value.Text()) return out << "REG_SZ \"" << *t << "\"";
  return out << "type " << value.type << " of " << value.bytes.size() << " bytes";
}
