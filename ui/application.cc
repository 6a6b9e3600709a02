#include "application.h"

#include <commctrl.h>

#include <algorithm>

#include "../lib/error.h"
#include "../lib/fault_report.h"
#include "../lib/wide.h"
#include "dpi.h"
#include "form.h"
#include "gdi.h"
#include "line_breaks.h"

namespace ui {

namespace {

constexpr wchar_t kApplicationClass[] = L"UiApplication";
constexpr UINT kActivateMainForm = WM_APP;

// UTF-8 text for a message box: at most max UTF-16 characters, a longer text shortened in its middle to
// its start, "..." and its end, never between the two halves of a character.
std::wstring BoxText(const std::string& text, size_t max) {
  std::wstring wide = Utf8ToWide(text);
  if (wide.size() <= max) return wide;
  const size_t keep = max - 3;
  size_t head = keep - keep / 2, tail_from = wide.size() - keep / 2;
  auto is_low_surrogate = [](wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  if (is_low_surrogate(wide[head])) --head;
  if (is_low_surrogate(wide[tail_from])) ++tail_from;
  return wide.substr(0, head) + L"..." + wide.substr(tail_from);
}

// The text a message box shows for `text` on the owner's monitor, measured in the box's font at the owner's
// DPI. The box wraps only at blanks and grows as wide as its longest word: a long path without blanks made
// it thousands of pixels wide, its left part off the screen. So a word wider than half the monitor's work
// area is broken into lines of that width. And where the monitor is small for the font, the text is
// shortened further, so that its lines take at most a third of the work area's height: a box may reserve
// room as though each line wrapped again at its own narrower default width (Wine's does), twice the height.
std::wstring ShownBoxText(HWND owner, const std::string& text) {
  std::wstring shown = BoxText(text, kErrorBoxTextMax);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  const POINT origin{0, 0};
  HMONITOR on = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                      : MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoW(on, &monitor)) return shown;
  const RECT& work = monitor.rcWork;
  const int width = (work.right - work.left) / 2;
  LOGFONTW box_font = MessageBoxFont(WindowDpi(owner));
  FontHandle font(CreateFontIndirectW(&box_font));
  WindowDc dc(nullptr);
  Selection select(dc.get(), font ? font.get() : GetStockObject(DEFAULT_GUI_FONT));
  auto broken = [&](const std::wstring& unbroken) {
    return BreakLongWords(unbroken, [&](std::wstring_view word) {
      INT fits = 0;
      SIZE size;
      if (!GetTextExtentExPointW(dc.get(), word.data(), static_cast<int>(word.size()), width, &fits, nullptr, &size))
        return word.size();
      return static_cast<size_t>(fits);
    });
  };
  shown = broken(shown);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  const int line = metrics.tmHeight + metrics.tmExternalLeading;
  RECT needed{0, 0, width, 0};
  DrawTextW(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &needed,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  const int lines = line > 0 ? (needed.bottom + line - 1) / line : 0;
  const int most_lines = std::max<int>(3, (work.bottom - work.top) / 3 / std::max(line, 1));
  if (lines > most_lines) {
    const size_t max = std::max<size_t>(64, kErrorBoxTextMax * most_lines / lines);
    shown = broken(BoxText(text, max));
  }
  return shown;
}

// A message box of the wide call, the texts in UTF-8; the button pressed.
int MessageBoxUtf8(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  const std::wstring shown = ShownBoxText(owner, text);
  return MessageBoxW(owner, shown.c_str(), Utf8ToWide(caption).c_str(), type);
}

BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
  *reinterpret_cast<LPCSTR*>(found) = IS_INTRESOURCE(name) ? name : nullptr;
  return FALSE;  // the first icon group is the program's icon
}

}  // namespace

HICON ProgramIcon(int size) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  LPCSTR name = nullptr;
  EnumResourceNamesA(instance, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&name));
  HANDLE icon = name ? LoadImageA(instance, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR) : nullptr;
  return icon ? static_cast<HICON>(icon) : LoadIcon(nullptr, IDI_APPLICATION);
}

Application::Application() {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
}

void Application::SetTitle(std::string title) {
  title_ = std::move(title);
  if (handle_) SetWindowTextW(handle_, Utf8ToWide(title_).c_str());
}

HWND Application::Handle() {
  if (handle_) return handle_;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &Application::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
  wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  wc.lpszClassName = kApplicationClass;
  RegisterClassExW(&wc);  // fails harmlessly when a second application object registered it already
  // No size, so that it shows nowhere on the screen; the caption and system menu are the task bar's.
  handle_ = CreateWindowExW(0, kApplicationClass, Utf8ToWide(title_).c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                            nullptr, nullptr, instance, nullptr);
  return handle_;
}

LRESULT CALLBACK Application::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Form* main = App().MainForm();
  switch (message) {
    case WM_ACTIVATE:
      // Chosen in the task bar or with Alt+Tab: the main form, or the box or dialog it has open, takes over
      // once this activation is complete.
      if (LOWORD(wparam) != WA_INACTIVE) PostMessageW(window, kActivateMainForm, 0, 0);
      return 0;
    case kActivateMainForm:
      if (main && GetActiveWindow() == window && IsWindowVisible(main->Handle())) {
        if (IsIconic(main->Handle())) ShowWindow(main->Handle(), SW_RESTORE);
        SetActiveWindow(GetLastActivePopup(main->Handle()));
      }
      return 0;
    case WM_CLOSE:
      // Closed from the task bar: as if the main form's close box had been pressed.
      if (main) PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

Application& App() {
  static Application application;
  return application;
}

void Application::AdoptMainForm(std::unique_ptr<Form> form) {
  main_ = std::move(form);
  main_->RaiseCreate();
}

int Application::Run(int show_command) {
  if (main_) {
    ShowWindow(Handle(), SW_SHOWNA);  // the task bar entry
    main_->ShowFirst(StartStateFor(show_command));
    MSG msg;
    // WM_QUIT ends the loop; taking it out of the queue here keeps it from closing an error box that the
    // destruction event may show. The wide calls: a typed character the code page lacks reaches the edit
    // boxes whole.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
    main_->Close();
    main_.reset();
    ShowWindow(Handle(), SW_HIDE);
  }
  return 0;
}

void Application::Dispatch(MSG& msg) {
  HWND form = main_ ? main_->Handle() : nullptr;
  if (form && main_->OnEscape && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
      msg.wParam == VK_ESCAPE && (msg.hwnd == form || IsChild(form, msg.hwnd))) {
    RunHandler(main_->OnEscape);
    return;
  }
  if (form && IsDialogMessageW(form, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool Application::PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the message loop, once the work has ended
      return false;
    }
    Dispatch(msg);
  }
  return true;
}

void Application::Terminate() {
  // A modal loop that meets WM_QUIT ends and posts it again, so the request reaches the main loop.
  PostQuitMessage(0);
}

void Application::ShowError(const std::string& message) {
  HWND owner = main_ ? main_->Handle() : nullptr;
  // The system's message box fails on a text of 32,767 characters or more (pressing OK ends the program);
  // a message that long is mostly a path, and both of its ends say most.
  MessageBoxUtf8(owner, ErrorBoxText(message), title_, MB_OK | MB_ICONSTOP);
}

void Application::ShowWarning(const std::string& text) {
  HWND owner = main_ ? main_->Handle() : nullptr;
  MessageBoxUtf8(owner, text, title_, MB_OK | MB_ICONWARNING);
}

bool Application::Ask(const std::string& text, bool warning) {
  HWND owner = main_ ? main_->Handle() : nullptr;
  const UINT icon = warning ? MB_ICONWARNING : MB_ICONQUESTION;
  return MessageBoxUtf8(owner, text, title_, MB_YESNO | icon | MB_DEFBUTTON2) == IDYES;
}

void Application::ShowCurrentException() noexcept {
  const CaughtError caught = CurrentError();
  if (caught.internal) EndWithInternalError(caught.text.c_str());
  try {
    ShowError(caught.text);
  } catch (...) {
    // Showing the box failed too (out of memory); nothing is left to tell the user with.
  }
}

void Application::ShowInternalError(const char* description) noexcept {
  try {
    // Owned by no window: the thread of the program's windows waits for the end.
    MessageBoxUtf8(nullptr, ErrorBoxText(std::string("Internal error: ") + description), title_,
                   MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TOPMOST);
  } catch (...) {
    // Out of memory for the text: the program ends without a word.
  }
}

void Application::SetBusyCursor(bool busy) {
  busy_cursor_ = busy;
  SetCursor(LoadCursor(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

}  // namespace ui
