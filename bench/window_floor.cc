// The floor of a run in a window: the least a window program must do to make the same file-system calls as
// a copy run and show each file on a status line while it works.
//
//   window_floor.exe copy PLAN   a window with a Start button and a status line; on Start, the plan of
//                                baseline.exe copy (floor.h), with the name of each file set as the status
//                                line's text and painted at once (RedrawWindow with RDW_UPDATENOW, which
//                                sends WM_PAINT) before the file is copied; then the window closes
//   window_floor.exe read FILE   the same window; on Start, the raw read of baseline.exe read
//
// The status line shows "Start" before the work and is cleared after it, as the program's is. The window
// is found and clicked like the program's (class "LumarixMain", Start is control 106), so measure.exe
// --click starts and times both alike: from process start through the window's start, the work, the
// paints, to the end of the process. The exit code is the work's (0 when it succeeded).
#include <windows.h>

#include <cstring>
#include <string>

#include "floor.h"

namespace {

constexpr int kStartId = 106;
constexpr int kStatusId = 107;

HWND status_line = nullptr;
HBRUSH white = nullptr;
std::string job, path;
int exit_code = 0;

void Show(const char* name) {
  SetWindowTextA(status_line, name);
  RedrawWindow(status_line, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, white);
    char text[MAX_PATH];
    int length = GetWindowTextA(window, text, sizeof text);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, length, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    EndPaint(window, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && LOWORD(wparam) == kStartId) {
    EnableWindow(window, FALSE);
    Show("Start");
    if (job == "copy") {
      exit_code = floor_work::RunPlan(path, &Show);
    } else {
      exit_code = floor_work::CountCarriageReturns(path) < 0 ? 1 : 0;
    }
    Show("");
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(exit_code);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show_command) {
  if (__argc != 3 || (std::strcmp(__argv[1], "copy") != 0 && std::strcmp(__argv[1], "read") != 0)) {
    MessageBoxA(nullptr, "usage: window_floor.exe copy PLAN | window_floor.exe read FILE", "window_floor", MB_OK);
    return 2;
  }
  job = __argv[1];
  path = __argv[2];
  white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));

  WNDCLASSA main_class{};
  main_class.lpfnWndProc = MainProc;
  main_class.hInstance = instance;
  main_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  main_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  main_class.lpszClassName = "LumarixMain";
  WNDCLASSA status_class{};
  status_class.lpfnWndProc = StatusProc;
  status_class.hInstance = instance;
  status_class.hCursor = main_class.hCursor;
  status_class.lpszClassName = "FloorStatus";
  if (!RegisterClassA(&main_class) || !RegisterClassA(&status_class)) return 1;

  HWND window = CreateWindowA("LumarixMain", "Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 646, 175,
                              nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  CreateWindowA("BUTTON", "Start", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 560, 80, 75, 30, window,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStartId)), instance, nullptr);
  status_line = CreateWindowA("FloorStatus", "", WS_CHILD | WS_VISIBLE, 3, 122, 634, 21, window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), instance, nullptr);
  if (!status_line) return 1;
  ShowWindow(window, show_command);
  UpdateWindow(window);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
