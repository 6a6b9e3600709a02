#pragma once
#include <windows.h>

#include <string>

#include "error.h"
#include "unique_handle.h"

/// An open registry key, closed when its owner goes.
using RegistryKeyHandle = UniqueHandle<HKEY, &::RegCloseKey>;

/// A registry read or write that failed; the message names the value, as in
/// "Invalid data type for 'WinTop'".
class RegistryError : public Error {
 public:
  using Error::Error;
};

/// One short-lived access to the registry with at most one open key, closed at the latest when the object
/// goes. Key paths, value names and texts are UTF-8, handed to the wide calls: a text value is stored as
/// REG_SZ in UTF-16, which the ANSI calls read in the code page.
class RegistryAccess {
 public:
  RegistryAccess() = default;  // root HKEY_CURRENT_USER, no key open
  RegistryAccess(const RegistryAccess&) = delete;
  RegistryAccess& operator=(const RegistryAccess&) = delete;

  /// Changes the root key; a key open under the old root is closed.
  void SetRootKey(HKEY root);
  HKEY RootKey() const { return root_; }
  bool HasOpenKey() const { return static_cast<bool>(key_); }

  /// Opens (with `create`: creates where missing, with every missing key above it) the key at `path` and
  /// makes it the open key. A path beginning with a backslash starts at the root key; any other path starts
  /// at the open key, or at the root when none is open. Returns false, raising nothing, when the system
  /// refuses; either way a key open before is closed.
  bool OpenKey(const std::string& path, bool create);

  /// True when the open key holds a value of that name, of any type and size.
  bool ValueExists(const std::string& name);

  /// A REG_DWORD value as a signed 32-bit number. Raises "Failed to get data for '<name>'" when the value
  /// cannot be read into 4 bytes (absent, or longer data) and "Invalid data type for '<name>'" for any
  /// other type.
  int ReadInteger(const std::string& name);

  /// A REG_SZ or REG_EXPAND_SZ value up to its first NUL, environment references left as stored. A value
  /// without data, or one whose size cannot be asked for, gives the empty text whatever its type. Raises
  /// "Failed to get data for '<name>'" when the data cannot be read and "Invalid data type for '<name>'"
  /// for any other type.
  std::string ReadString(const std::string& name);

  /// Stores `value` as REG_DWORD. Raises "Failed to set data for '<name>'".
  void WriteInteger(const std::string& name, int value);

  /// Stores `text` and one NUL as REG_SZ; the empty name is the key's default value. Raises "Failed to set
  /// data for '<name>'".
  void WriteString(const std::string& name, const std::string& text);

  /// Closes the open key, if any.
  void CloseKey();

 private:
  HKEY root_ = HKEY_CURRENT_USER;
  RegistryKeyHandle key_;
};
