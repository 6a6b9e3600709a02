#include "progress_line.h"

#include "../lib/wide.h"

namespace {
constexpr ULONGLONG kEveryMs = 100;
}  // namespace

ProgressLine::ProgressLine(HANDLE console) : console_(console), start_(GetTickCount64()) {}

bool ProgressLine::Due() const { return !drawn_ || GetTickCount64() - last_ >= kEveryMs; }

void ProgressLine::Draw(const RunProgress& progress) {
  const ULONGLONG now = GetTickCount64();
  std::wstring text = Utf8ToWide(ProgressLineText(progress, static_cast<double>(now - start_) / 1000.0));
  // Never as wide as the window: a full line would wrap, and the next "\r" would rewrite only its end.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(console_, &info)) {
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 1 && text.size() >= static_cast<size_t>(width)) text.resize(static_cast<size_t>(width) - 1);
  }
  const size_t length = text.size();
  if (length < shown_) text.append(shown_ - length, L' ');  // the rest of a longer line before
  Write(L"\r" + text + L"\r");
  shown_ = length;
  last_ = now;
  drawn_ = true;
}

void ProgressLine::Clear() {
  if (shown_ == 0) return;
  Write(L"\r" + std::wstring(shown_, L' ') + L"\r");
  shown_ = 0;
}

void ProgressLine::Write(const std::wstring& text) const {
  DWORD written = 0;
  WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
