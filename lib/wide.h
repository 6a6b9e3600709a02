#pragma once
// UTF-8 and the system's UTF-16 (Windows build only): the wide calls take and give UTF-16, the program
// carries names as UTF-8.
#include <string>
#include <string_view>

/// text, UTF-8, as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);

/// text, UTF-16, as UTF-8; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);
