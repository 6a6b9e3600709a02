#include "application.h"

#include <commctrl.h>

#include <exception>

#include "../lib/error.h"
#include "../lib/text.h"
#include "form.h"

namespace ui {

Application::Application() {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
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
  terminated_ = false;
  if (main_) {
    main_->ShowFirst(StartStateFor(show_command));
    MSG msg;
    // WM_QUIT ends the loop; taking it out of the queue here keeps it from closing an error box that the
    // destruction event may show.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      HWND form = main_->Handle();
      if (IsDialogMessageA(form, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    main_->Close();
    main_.reset();
  }
  return 0;
}

void Application::Terminate() {
  terminated_ = true;
  // A modal loop that meets WM_QUIT ends and posts it again, so the request reaches the main loop.
  PostQuitMessage(0);
}

void Application::ShowError(const std::string& message) {
  HWND owner = main_ ? main_->Handle() : nullptr;
  // The system's message box fails on a text of 32,767 characters or more (pressing OK ends the program);
  // a message that long is mostly a path, and both of its ends say most.
  const std::string text = ShortenMiddle(ErrorBoxText(message), kErrorBoxTextMax);
  MessageBoxA(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONSTOP);
}

void Application::ShowCurrentException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      ShowError(e.what());
    } catch (...) {
      ShowError("Unknown error");
    }
  } catch (...) {
    // Showing the box failed too (out of memory); nothing is left to tell the user with.
  }
}

void Application::SetBusyCursor(bool busy) {
  busy_cursor_ = busy;
  SetCursor(LoadCursor(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

}  // namespace ui
