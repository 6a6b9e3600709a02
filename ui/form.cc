#include "form.h"

#include <algorithm>

#include <commctrl.h>
#include <shellapi.h>

#include "../lib/error.h"
#include "../lib/wide.h"
#include "application.h"
#include "control.h"
#include "dpi.h"
#include "system_function.h"

namespace ui {
namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

Form* FormOf(HWND window) { return reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// The paths a drop carries, in UTF-8, and the drop's memory released. shell32 is loaded only when a drop
// comes (see SystemFunction).
std::vector<std::string> TakeDroppedPaths(HDROP drop) {
  static const auto query = SystemFunction<decltype(&DragQueryFileW)>("shell32.dll", "DragQueryFileW");
  static const auto finish = SystemFunction<decltype(&DragFinish)>("shell32.dll", "DragFinish");
  std::vector<std::string> paths;
  if (query) {
    const UINT count = query(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(query(drop, i, nullptr, 0), L'\0');
      if (path.empty()) continue;
      query(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      paths.push_back(WideToUtf8(path));
    }
  }
  if (finish) finish(drop);
  return paths;
}

}  // namespace

Form::Form(const FormDesign& design) : design_(design) {
  RegisterWindowClass({design.class_name.c_str(), &Form::WindowProc, /*program_icon=*/true,
                       reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
  RECT frame{0, 0, design.client.width, design.client.height};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0);
  // Owned by the application window, which stands for the program in the task bar.
  handle_ = CreateWindowExW(0, Utf8ToWide(design.class_name).c_str(), L"", kFormStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, App().Handle(),
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!handle_) throw Error("Cannot create the window " + design.class_name);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Only the window knows the monitor it is on, and with it the DPI to lay the design out at.
  dpi_ = WindowDpi(handle_);
  font_ = MakeFont(design_.font_face, Scale(design_.font_height));
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  FitClientArea();
}

void Form::FitClientArea() {
  // The frame's size depends on the system, the DPI and the title's length (a wrapped title bar); what
  // counts is the client area, so the window is sized by what it lacks.
  const Size want = ScaleToDpi(design_.client, dpi_);
  RECT client;
  GetClientRect(handle_, &client);
  const int wider = want.width - client.right;
  const int higher = want.height - client.bottom;
  if (wider == 0 && higher == 0) return;
  RECT window;
  GetWindowRect(handle_, &window);
  SetWindowPos(handle_, nullptr, 0, 0, window.right - window.left + wider, window.bottom - window.top + higher,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetClientHeight(int height) {
  design_.client.height = height;
  FitClientArea();
}

int Form::WorkAreaHeight() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &monitor);
  return MulDiv(monitor.rcWork.bottom - monitor.rcWork.top, kDesignDpi, dpi_);
}

int Form::FrameHeight() const {
  RECT window, client;
  GetWindowRect(handle_, &window);
  GetClientRect(handle_, &client);
  return MulDiv((window.bottom - window.top) - client.bottom, kDesignDpi, dpi_);
}

void Form::KeepOnScreen() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT window;
  GetWindowRect(handle_, &window);
  if (window.bottom <= monitor.rcWork.bottom) return;
  const int top = std::max<int>(monitor.rcWork.top, window.top - (window.bottom - monitor.rcWork.bottom));
  SetWindowPos(handle_, nullptr, window.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::ApplyDpi(int dpi) {
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  // The controls take the new font before the old one is deleted, at the end.
  const FontHandle old_font = std::move(font_);
  font_ = MakeFont(design_.font_face, Scale(design_.font_height));
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  for (Control* control : controls_) control->ApplyDpi();
  for (const Control* control : tooltip_controls_) PlaceDisabledTooltip(*control);
  FitClientArea();
  RedrawWindow(handle_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Form::AddControl(Control& control) { controls_.push_back(&control); }

void Form::RemoveControl(const Control& control) {
  std::erase(controls_, &control);
  std::erase(tooltip_controls_, &control);
}

Form::~Form() {
  if (handle_) {
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
}

void Form::SetCaption(const std::string& caption) { SetWindowTextW(handle_, Utf8ToWide(caption).c_str()); }

std::string Form::Caption() const { return WindowText(handle_); }

RECT Form::Place() const {
  RECT place;
  GetWindowRect(handle_, &place);
  if (IsIconic(handle_)) {
    // A minimised window stands far off screen; its place is where it will be restored to, which the
    // placement gives in work-area coordinates.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(handle_, &placement);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST), &monitor);
    place = placement.rcNormalPosition;
    OffsetRect(&place, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
  }
  return place;
}

int Form::Left() const { return Place().left; }
int Form::Top() const { return Place().top; }
void Form::SetLeft(int left) { MoveTo(left, Top()); }
void Form::SetTop(int top) { MoveTo(Left(), top); }

void Form::MoveTo(int left, int top) {
  const int dpi = dpi_;
  SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Moved onto a monitor of another DPI, the window has taken the rectangle the system suggested for it;
  // the place asked for is where it goes all the same.
  if (dpi_ != dpi) SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetAcceptsFiles(bool accepts) {
  // What DragAcceptFiles does, without loading shell32 for it.
  LONG_PTR style = GetWindowLongPtrA(handle_, GWL_EXSTYLE);
  style = accepts ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
  SetWindowLongPtrA(handle_, GWL_EXSTYLE, style);
}

void Form::SetActiveControl(const Control& control) {
  focus_ = control.Handle();
  if (GetActiveWindow() == handle_) SetFocus(focus_);
}

void Form::SetTabOrder(std::initializer_list<const Control*> controls) {
  HWND after = HWND_TOP;
  for (const Control* control : controls) {
    SetWindowPos(control->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control->Handle();
  }
}

void Form::AddTooltip(const Control& control, const std::string& text) {
  if (!tooltip_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return;  // a missing tooltip takes nothing else away
  }
  std::wstring wide = Utf8ToWide(text);  // copied by the tooltip
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = handle_;
  tool.lpszText = wide.data();
  // While the control is enabled the mouse messages go to it...
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.uId = reinterpret_cast<UINT_PTR>(control.Handle());
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // ...while it is disabled they go to the form, over the control's rectangle.
  tool.uFlags = TTF_SUBCLASS;
  tool.uId = static_cast<UINT_PTR>(control.Id());
  GetWindowRect(control.Handle(), &tool.rect);
  MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&tool.rect), 2);
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  tooltip_controls_.push_back(&control);
}

void Form::SetTooltipText(const Control& control, const std::string& text) {
  if (!tooltip_) return;
  std::wstring wide = Utf8ToWide(text);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = handle_;
  tool.lpszText = wide.data();
  // Both of the control's tools: the one for while it is enabled and the one for while it is disabled.
  tool.uFlags = TTF_IDISHWND;
  tool.uId = reinterpret_cast<UINT_PTR>(control.Handle());
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.uFlags = 0;
  tool.uId = static_cast<UINT_PTR>(control.Id());
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::PlaceDisabledTooltip(const Control& control) {
  if (!tooltip_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = handle_;
  tool.uId = static_cast<UINT_PTR>(control.Id());
  GetWindowRect(control.Handle(), &tool.rect);
  MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&tool.rect), 2);
  SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::RaiseCreate() {
  if (OnCreate) RunHandler(OnCreate);
}

void Form::ShowFirst(StartState state) {
  switch (state) {
    case StartState::kMaximised: ShowWindow(handle_, SW_SHOWMAXIMIZED); break;
    case StartState::kMinimised: ShowWindow(handle_, SW_SHOWMINNOACTIVE); break;
    case StartState::kNormal: ShowWindow(handle_, SW_SHOWNORMAL); break;
  }
  UpdateWindow(handle_);
}

void Form::Close() {
  ShowWindow(handle_, SW_HIDE);
  if (OnDestroy) RunHandler(OnDestroy);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
  handle_ = nullptr;
  tooltip_ = nullptr;  // owned by the form's window, destroyed with it
  tooltip_controls_.clear();
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Form* form = FormOf(window);
  if (!form) return DefWindowProcW(window, message, wparam, lparam);
  try {
    return form->HandleMessage(message, wparam, lparam);
  } catch (...) {
    // No exception may cross into the system; handlers normally catch their own already.
    App().ShowCurrentException();
    return 0;
  }
}

LRESULT Form::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND child = nullptr;
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      child = reinterpret_cast<HWND>(lparam);
      break;
    case WM_DRAWITEM:
      child = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->hwndItem;
      break;
    case WM_NOTIFY:
      child = reinterpret_cast<const NMHDR*>(lparam)->hwndFrom;
      break;
    case WM_CLOSE:
      if (OnCloseQuery && !OnCloseQuery()) return 0;
      App().Terminate();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(handle_, focus)) focus_ = focus;
      } else if (!HIWORD(wparam)) {
        HWND target = focus_;
        if (!target || !IsWindowEnabled(target) || !IsWindowVisible(target))
          target = GetNextDlgTabItem(handle_, nullptr, FALSE);
        if (target && Enabled()) SetFocus(target);
        return 0;
      }
      break;
    case WM_DROPFILES: {
      const std::vector<std::string> paths = TakeDroppedPaths(reinterpret_cast<HDROP>(wparam));
      if (OnDropFiles && AcceptsFiles()) RunHandler([&] { OnDropFiles(paths); });
      return 0;
    }
    case WM_DPICHANGED: {
      // Onto a monitor of another DPI: the window takes the rectangle the system suggests, which keeps it
      // under the mouse while dragged, then lays itself out for the new DPI.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi(HIWORD(wparam));
      return 0;
    }
    case WM_SETCURSOR:
      if (App().BusyCursor()) {
        SetCursor(LoadCursor(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
  }
  if (Control* control = Control::FromHandle(child)) {
    LRESULT result = 0;
    if (control->HandleNotification(message, wparam, lparam, result)) return result;
  }
  return DefWindowProcW(handle_, message, wparam, lparam);
}

}  // namespace ui
