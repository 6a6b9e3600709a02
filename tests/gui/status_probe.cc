// A hook library that the GUI tests load into the program under test to record its status line as it
// changes: a run ends the program right after clearing the line, too soon to read it from outside.
// Every text set on the status line (control kPstatus of the main window) is logged as "text <state>|<text>"
// (the text in UTF-8, as the hook of the wide calls sees it),
// with the busy state of the moment ("busy": the script's box disabled, Start turned Stop and enabled, the
// working cursor), and after each
// repaint of the line the colour of its background as "paint RRGGBB", one line each, to the file that the
// environment variable LUMARIX_STATUS_LOG names.
#include <windows.h>

#include <cstdio>
#include <string>

#include "../../window/control_ids.h"
#include "unique_handle.h"
#include "wide.h"

namespace {

bool IsStatusLine(HWND window) {
  char name[32] = "";
  HWND parent = GetParent(window);
  return parent && GetDlgCtrlID(window) == kPstatus && GetClassNameA(parent, name, sizeof name) &&
         std::string(name) == kMainWindowClass;
}

void Log(const std::string& line) {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("LUMARIX_STATUS_LOG", path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  FileHandle file(CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  std::string text = line + "\n";
  DWORD written;
  WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

/// "busy" when the script's box, the button and the cursor all show the busy state, else what each shows.
std::string BusyState(HWND window) {
  const bool script_on = IsWindowEnabled(GetDlgItem(window, kEcfg));
  HWND button = GetDlgItem(window, kBBgo);
  wchar_t caption[16] = L"";
  GetWindowTextW(button, caption, 16);
  const bool stop = IsWindowEnabled(button) && std::wstring(caption) == L"Stop";
  const bool working = GetCursor() == LoadCursor(nullptr, IDC_APPSTARTING);
  if (!script_on && stop && working) return "busy";
  return std::string("script ") + (script_on ? "on" : "off") + (stop ? ", stop" : ", start") +
         (working ? ", working cursor" : ", no working cursor");
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK StatusProbeSent(int code, WPARAM wparam, LPARAM lparam) {
  auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && message->message == WM_SETTEXT && IsStatusLine(message->hwnd))
    Log("text " + BusyState(GetParent(message->hwnd)) + "|" +
        (message->lParam ? WideToUtf8(reinterpret_cast<const wchar_t*>(message->lParam)) : std::string()));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK StatusProbeDone(int code, WPARAM wparam, LPARAM lparam) {
  auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && message->message == WM_PAINT && IsStatusLine(message->hwnd)) {
    RECT r;
    GetClientRect(message->hwnd, &r);
    HDC dc = GetDC(message->hwnd);
    COLORREF c = GetPixel(dc, r.right - 4, r.bottom / 2);  // right of any text, inside the bevel
    ReleaseDC(message->hwnd, dc);
    char line[32];
    std::snprintf(line, sizeof line, "paint %02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    Log(line);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
