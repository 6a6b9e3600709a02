#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "geometry.h"

namespace ui {

class Form;

/// The most characters (UTF-16 units) an error or warning box shows; a longer text is shortened in its middle.
inline constexpr size_t kErrorBoxTextMax = 1024;

/// The application: its title, its main form, the message loop and the default error box. One per
/// process, reached through App(). Its texts are UTF-8, shown through the wide calls.
class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The title captions the error box and the application window.
  void SetTitle(std::string title);

  /// The application window, made on first use: the owner of every form, titled with the title, with the
  /// program's icon. It has no size, so it shows nowhere; while Run shows the main form it is visible, and
  /// as the program's only unowned window it is the program's entry in the task bar and in Alt+Tab, which
  /// therefore read the title rather than the main form's caption. Activated there, it hands the
  /// activation on to the main form (or the box or dialog open over it); closed there, it closes the main
  /// form.
  HWND Handle();

  /// Creates the main form: its native window, hidden, with its design, then its creation event. The
  /// application owns it until Run has ended.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = form.get();
    AdoptMainForm(std::move(form));
    return raw;
  }
  Form* MainForm() const { return main_.get(); }

  /// Shows the main form as the show command asks (maximised, minimised or normally) with the focus in its
  /// active control, dispatches messages until termination is requested, then hides the form, raises its
  /// destruction event and destroys it. Tab and Shift+Tab move between the form's controls. Returns the
  /// exit code, 0.
  int Run(int show_command);

  /// Ends the message loop once the current event handler has returned.
  void Terminate();

  /// Handles the messages waiting for this thread's windows, as the message loop does (Tab, Esc and the
  /// dialog keys included), and returns once none is left: long work done inside an event handler calls it
  /// now and then to take input meanwhile. Returns false when the program is to end (a quit request, which
  /// stays for the message loop).
  bool PumpMessages();

  /// The default error box: a stop icon, one OK button, the title as caption and ErrorBoxText of the
  /// message as text, shortened in the middle to kErrorBoxTextMax characters, modal and owned by the main form.
  /// A word wider than half the monitor is shown broken into lines, so that the box fits on the screen; on a
  /// monitor small for the box's font the text is shortened further, to a third of the monitor's height.
  void ShowError(const std::string& message);

  /// A warning box: a warning icon, one OK button, the title as caption and the text, shortened to at most
  /// kErrorBoxTextMax characters, its long words broken as in the error box; modal and owned by the main form.
  void ShowWarning(const std::string& text);

  /// A question box: a question icon (a warning icon when warning is true), Yes and No with No as the default,
  /// the title as caption and the text (shortened and broken as in the warning box); modal and owned by the
  /// main form. True for Yes.
  bool Ask(const std::string& text, bool warning = false);

  /// Shows the exception being handled in the error box: the program's own Error with its message, a
  /// shortage of memory as "Out of memory". Any other exception is an internal error: the program then
  /// ends with EndWithInternalError. Call only inside a catch block.
  void ShowCurrentException() noexcept;

  /// The box for an internal error: the title as caption, "Internal error: " and the description as text
  /// (as the error box words and shortens it), a stop icon and one OK button, owned by no window, since the
  /// program's windows take no more input (the report of InstallFaultHandler, made while the failing
  /// thread waits). Returns once it has been closed.
  void ShowInternalError(const char* description) noexcept;

  /// The arrow with the small hourglass (IDC_APPSTARTING) over the main form while on: the program works,
  /// and still takes a click.
  void SetBusyCursor(bool busy);
  bool BusyCursor() const { return busy_cursor_; }

 private:
  void AdoptMainForm(std::unique_ptr<Form> form);
  /// Hands one message on as the message loop does: Esc to the main form's OnEscape, dialog keys to the
  /// form, everything else translated and dispatched.
  void Dispatch(MSG& msg);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND handle_ = nullptr;
  std::string title_;
  std::unique_ptr<Form> main_;
  bool busy_cursor_ = false;
};

Application& App();

/// The first icon of the program file at the given size, or the system's application icon.
HICON ProgramIcon(int size);

/// Runs an event handler so that no exception leaves it: one that escapes is shown in the error box.
template <class Handler>
void RunHandler(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    App().ShowCurrentException();
  }
}

}  // namespace ui
