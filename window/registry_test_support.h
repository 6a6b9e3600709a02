#pragma once
// Direct registry access for the tests: seeds values of any type, reads back what was stored, and removes
// the keys a test made. Paths here never begin with a backslash.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "registry.h"

namespace regtest {

/// A name no other test or test run uses: "lmxtest_<process id>_<n>".
inline std::string UniqueName() {
  static unsigned counter = 0;
  return "lmxtest_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
}

struct RawValue {
  DWORD type;
  std::string data;
  bool operator==(const RawValue&) const = default;
};

inline std::string Bytes(int value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

/// The stored type and bytes of a value, or nothing when the key or the value is missing.
inline std::optional<RawValue> ReadRaw(HKEY root, const std::string& path, const std::string& name) {
  RegistryKeyHandle key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = REG_NONE, size = 0;
  std::optional<RawValue> result;
  if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      result = RawValue{type, data};
    }
  }
  return result;
}

/// Stores `data` byte for byte with the given type, creating the key when missing. Returns success.
inline bool WriteRaw(HKEY root, const std::string& path, const std::string& name, DWORD type,
                     const std::string& data) {
  RegistryKeyHandle key;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      key.Put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

/// Creates a volatile key, under which the system refuses to create lasting keys. Returns success.
inline bool CreateVolatileKey(HKEY root, const std::string& path) {
  RegistryKeyHandle key;
  return RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         key.Put(), nullptr) == ERROR_SUCCESS;
}

inline bool KeyExists(HKEY root, const std::string& path) {
  RegistryKeyHandle key;
  return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

/// The number of values in a key, or -1 when it cannot be opened.
inline int ValueCount(HKEY root, const std::string& path) {
  RegistryKeyHandle key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return -1;
  DWORD values = 0;
  RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                   nullptr, nullptr);
  return static_cast<int>(values);
}

inline void DeleteTree(HKEY root, const std::string& path) { RegDeleteTreeA(root, path.c_str()); }

/// Deletes the listed keys with everything below them when it goes, also when the test fails.
class KeyCleanup {
 public:
  KeyCleanup() = default;
  KeyCleanup(const KeyCleanup&) = delete;
  KeyCleanup& operator=(const KeyCleanup&) = delete;
  ~KeyCleanup() {
    for (const auto& [root, path] : keys_) DeleteTree(root, path);
  }
  /// Deletes the key now too, so that the test starts without it.
  void Add(HKEY root, const std::string& path) {
    DeleteTree(root, path);
    keys_.emplace_back(root, path);
  }

 private:
  std::vector<std::pair<HKEY, std::string>> keys_;
};

}  // namespace regtest
