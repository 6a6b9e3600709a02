/*
 * Sends UTF-8 text to a handle by one of two paths fixed at construction: encoded bytes through
 * WriteAll, or UTF-16 pieces through WriteConsoleW, where the encoding plays no part.
 */
#include "console_output.h"

#include <algorithm>

#include "../lib/ansi.h"
#include "../lib/wide.h"
#include "write_all.h"

std::string OutputBytes(const std::string& text, ScriptEncoding encoding) {
  return encoding == ScriptEncoding::kUtf8 ? text : Utf8ToAnsi(text);
}

ConsoleStream::ConsoleStream(HANDLE handle) : handle_(handle) {
  DWORD mode = 0;
  console_ = handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != FALSE;
}

void ConsoleStream::Write(const std::string& text) const {
  if (!console_) {
    WriteAll(handle_, OutputBytes(text, encoding_));
    return;
  }
  // A console window shows UTF-16 whatever its code page; written in pieces it takes at once.
  const std::wstring wide = Utf8ToWide(text);
  constexpr size_t kPiece = 16 * 1024;
  for (size_t done = 0; done < wide.size();) {
    // Only a full piece is ever shortened below, from 16384 units to 16383, so n stays above zero.
    size_t n = std::min(wide.size() - done, kPiece);
    // A surrogate pair stays in one piece.
    if (done + n < wide.size() && wide[done + n - 1] >= 0xD800 && wide[done + n - 1] <= 0xDBFF) --n;
    DWORD written = 0;
    if (!WriteConsoleW(handle_, wide.data() + done, static_cast<DWORD>(n), &written, nullptr) || written == 0)
      return;
    done += written;
  }
}

std::string OneLine(std::string text) {
  // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
  // become "?" too.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return text;
}
