#pragma once
// The system's own text for an error code, as the programs put it after a name: without its line end or
// final full stop. Tests build the messages they expect from it, so that they hold whatever words the
// system uses.
#include <windows.h>

#include <string>
#include <string_view>

#include "wide.h"

inline std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = size ? WideToUtf8(std::wstring_view(text, size)) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (static_cast<unsigned char>(message.back()) <= ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}
