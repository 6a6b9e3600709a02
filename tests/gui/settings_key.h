#pragma once
// The registry key in which one copy of the program keeps its settings, as the tests seed and read it.
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

/// One registry value as stored: its type and its raw bytes.
struct StoredValue {
  DWORD type = REG_NONE;
  std::string bytes;

  /// The value as a signed 32-bit number; nullopt unless it is a REG_DWORD.
  std::optional<int32_t> Number() const;
  /// The value as text up to its first NUL; nullopt unless it is a REG_SZ.
  std::optional<std::string> Text() const;
};

/// A key under HKEY_CURRENT_USER, or another root, named by its path.
class RegistryKey {
 public:
  explicit RegistryKey(std::string path, HKEY root = HKEY_CURRENT_USER) : root_(root), path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool Exists() const;
  /// Removes the key with everything below it; true when it is gone.
  bool Remove() const;
  /// Creates the key when missing and stores one value.
  bool Put(const std::string& name, DWORD type, const std::string& bytes) const;
  bool PutNumber(const std::string& name, int32_t number) const;
  bool PutText(const std::string& name, const std::string& text) const;
  /// Removes one value; true when it is gone (also when it was never there).
  bool Delete(const std::string& name) const;
  /// A value, or nullopt when the key or the value is missing.
  std::optional<StoredValue> Get(const std::string& name) const;
  /// A REG_SZ value read by the wide call, in UTF-8; nullopt when missing or of another type.
  std::optional<std::string> GetText(const std::string& name) const;
  /// How many values the key holds; -1 when it is missing.
  int ValueCount() const;

 private:
  HKEY root_;
  std::string path_;
};

std::ostream& operator<<(std::ostream& out, const StoredValue& value);
