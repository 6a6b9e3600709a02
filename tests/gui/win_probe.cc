/*
 * Looks at and drives windows that belong to another process, by two routes. Texts and list rows
 * travel as window messages sent with a timeout, so a hung program cannot block the caller for
 * good. Colours are instead counted in pixels copied from the screen, so whatever covers the
 * window is counted too. The pixel functions share one path: the client area in screen
 * coordinates, then a copy of those pixels, then a tally in 0x00RRGGBB form, with COLORREF values
 * converted on the way in or out.
 */
#include "win_probe.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "wide.h"

namespace {

// Applies to one message, so a function that sends several can take a multiple of it.
constexpr UINT kSendTimeoutMs = 5000;
constexpr DWORD kPollMs = 15;
// A caret is a line one or two pixels wide; text of a few characters covers far more pixels than that.
constexpr int kInkPixels = 40;

/// The pixels of a screen rectangle, as 0x00RRGGBB values row by row.
std::vector<DWORD> ScreenPixels(const RECT& r) {
  // An empty rectangle, or a failed copy further down, gives an empty vector, which callers count
  // as zero pixels of each colour.
  const int width = r.right - r.left, height = r.bottom - r.top;
  std::vector<DWORD> pixels;
  if (width <= 0 || height <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY)) {
      const DWORD* p = static_cast<const DWORD*>(bits);
      pixels.reserve(static_cast<size_t>(width) * height);
      // At 32 bits a pixel the rows have no padding, so one index runs through the whole bitmap.
      // The mask clears the unused high byte, which would otherwise spoil comparisons with
      // AsPixel.
      for (int i = 0; i < width * height; ++i) pixels.push_back(p[i] & 0x00FFFFFF);
    }
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// COLORREF keeps red in its lowest byte and the bitmap keeps blue there, so the two are swapped:
// RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
DWORD AsPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace

bool WaitUntil(const std::function<bool()>& holds, DWORD timeout_ms) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  for (;;) {
    if (holds()) return true;
    // Asks once more after the deadline, so that a condition that came true during the last sleep
    // still counts.
    if (GetTickCount64() >= end) return holds();
    Sleep(kPollMs);
  }
}

std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length)) return "";
  // One more than the length, because WM_GETTEXT counts the terminating null in the buffer size.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           kSendTimeoutMs, &copied))
    return "";
  // The text can change between the two messages, so the copied count decides: a buffer of 6 with
  // 5 copied is cut to 5. The other branch also drops the place of the null.
  text.resize(copied < text.size() ? copied : text.size() - 1);
  return WideToUtf8(text);
}

bool SetTextOf(HWND window, const std::string& text) {
  DWORD_PTR result = 0;
  const std::wstring wide = Utf8ToWide(text);
  // Non-zero means the message was answered in time; the window's own answer in `result` is not
  // looked at.
  return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &result) != 0;
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::vector<HWND> TopLevelWindows(DWORD pid, const char* class_name) {
  // EnumWindows passes its callback a single LPARAM, so the filter and the list of finds travel
  // together behind one pointer.
  struct Search {
    DWORD pid;
    const char* class_name;
    std::vector<HWND> found;
  } search{pid, class_name, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.pid && IsWindowVisible(window) && (!s.class_name || ClassOf(window) == s.class_name))
          s.found.push_back(window);
        // TRUE keeps the enumeration going, so all matching windows are collected and not just the
        // first.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT ClientRectOnScreen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  POINT top_left{r.left, r.top}, bottom_right{r.right, r.bottom};
  ClientToScreen(window, &top_left);
  ClientToScreen(window, &bottom_right);
  return RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

bool PressWithPointer(HWND window) {
  const RECT r = ClientRectOnScreen(window);
  const std::string command = "xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                              std::to_string((r.top + r.bottom) / 2) + " click 1";
  // The command is plain ASCII, so widening it character by character is enough. CreateProcessW
  // needs a writable command line, hence `line.data()`.
  std::wstring line(command.begin(), command.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Under Wine a Unix program starts by its Unix path; its handle cannot be waited for.
  if (!CreateProcessW(L"/usr/bin/xdotool", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  return true;
}

size_t ListRowCount(HWND list) {
  DWORD_PTR count = 0;
  // On a timeout `count` keeps its 0, so a list that does not answer looks empty.
  SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &count);
  return count;
}

std::vector<std::string> ListRows(HWND list, int columns, size_t most) {
  std::vector<std::string> rows;
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return rows;
  constexpr int kChars = 2048;
  // One block in the list's process: the item the message names, then the buffer for its text.
  void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT,
                                PAGE_READWRITE);
  if (remote) {
    // An address in the list's process, only used here for arithmetic and for ReadProcessMemory;
    // dereferencing it in this process would be invalid.
    auto* remote_text = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
    const size_t count = std::min(ListRowCount(list), most);
    for (size_t row = 0; row < count; ++row) {
      std::string joined;
      for (int column = 0; column < columns; ++column) {
        // Filled afresh for each cell and copied over, since the list reads it in its own memory.
        // Both processes must lay out LVITEMW alike, and so have the same pointer size.
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iSubItem = column;
        item.pszText = remote_text;
        // The limit includes the terminating null, so a cell yields at most 2047 characters and
        // longer text is cut.
        item.cchTextMax = kChars;
        SIZE_T done = 0;
        WriteProcessMemory(process, remote, &item, sizeof item, &done);
        DWORD_PTR length = 0;
        SendMessageTimeoutW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                            kSendTimeoutMs, &length);
        std::wstring text(length, L'\0');
        if (length) ReadProcessMemory(process, remote_text, text.data(), length * sizeof(wchar_t), &done);
        // An empty cell still gets its separator, so columns keep their places: "a" and "" give "a
        // | ".
        joined += (column ? " | " : "") + WideToUtf8(text);
      }
      rows.push_back(joined);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return rows;
}

Ink InkOnScreen(HWND edit) {
  // Only exact matches are counted; blended shades at the edges of smoothed letters belong to
  // neither colour.
  const DWORD red = 0xFF0000, text = AsPixel(GetSysColor(COLOR_WINDOWTEXT));
  int reds = 0, texts = 0;
  for (DWORD p : ScreenPixels(ClientRectOnScreen(edit))) {
    if (p == red)
      ++reds;
    else if (p == text)
      ++texts;
  }
  // Red tolerates a few window-text pixels, such as a caret: 100 reds with 24 texts is red, but
  // with 25 it is mixed. The next test tolerates no red at all.
  if (reds >= kInkPixels && texts * 4 < reds) return Ink::kRed;
  if (texts >= kInkPixels && reds == 0) return Ink::kWindowText;
  if (reds < kInkPixels && texts < kInkPixels) return Ink::kNone;
  return Ink::kMixed;
}

std::ostream& operator<<(std::ostream& out, Ink ink) {
  switch (ink) {
    case Ink::kNone:
      return out << "no text";
    case Ink::kWindowText:
      return out << "window-text colour";
    case Ink::kRed:
      return out << "red";
    case Ink::kMixed:
      return out << "mixed colours";
  }
  return out;
}

COLORREF BackgroundOnScreen(HWND window) {
  std::map<DWORD, int> counts;
  for (DWORD p : ScreenPixels(ClientRectOnScreen(window))) ++counts[p];
  DWORD best = 0;
  // Below any real count, so the first entry is taken. The map runs in ascending order and only a
  // larger count replaces it, so a tie goes to the lowest pixel value; with no pixels the result
  // is black.
  int most = -1;
  for (const auto& [pixel, n] : counts)
    if (n > most) best = pixel, most = n;
  return RGB((best >> 16) & 0xFF, (best >> 8) & 0xFF, best & 0xFF);
}

int PixelsOfColour(HWND window, COLORREF colour) {
  int count = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (DWORD p : ScreenPixels(ClientRectOnScreen(window))) count += p == AsPixel(colour);
  return count;
}

std::string ColourName(COLORREF colour) {
  // Six hex digits and the null fit, as each component is one byte and prints as exactly two
  // digits.
  char name[8];
  std::snprintf(name, sizeof name, "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return name;
}
