#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "geometry.h"

namespace ui {

class Form;

/// The most characters an error box shows.
inline constexpr size_t kErrorBoxTextMax = 1024;

/// The application: its title, its main form, the message loop and the default error box. One per
/// process, reached through App().
class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The title captions the error box.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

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
  bool Terminated() const { return terminated_; }

  /// The default error box: a stop icon, one OK button, the title as caption and ErrorBoxText of the
  /// message as text, shortened in the middle to kErrorBoxTextMax characters, modal and owned by the main form.
  void ShowError(const std::string& message);

  /// Shows the exception being handled in the error box. Call only inside a catch block.
  void ShowCurrentException() noexcept;

  /// The hourglass over the application's windows while on.
  void SetBusyCursor(bool busy);
  bool BusyCursor() const { return busy_cursor_; }

 private:
  void AdoptMainForm(std::unique_ptr<Form> form);

  std::string title_;
  std::unique_ptr<Form> main_;
  bool terminated_ = false;
  bool busy_cursor_ = false;
};

Application& App();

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
