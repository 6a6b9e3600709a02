// The program entry of lumarix.exe: the start-up facts, then the application with its main window, in the
// order in which they start and, in reverse, stop.
#include <windows.h>

#include "app_info.h"
#include "application.h"
#include "dpi.h"
#include "fault_report.h"
#include "main_lumarix.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show_command) {
  ui::DeclareDpiAwareness();                 // before any window: each monitor's DPI, unstretched
  ui::Application& application = ui::App();  // the forms layer, with the common controls ready
  ULibScope ulib;                              // program path, folder, base name and version strings
  // A fault or an exception that is not the program's own: a box saying so, then the end, exit code 70.
  InstallFaultHandler([&application](const char* description) { application.ShowInternalError(description); });
  try {
    application.SetTitle("Lumarix");           // the error box's caption
    F = application.CreateForm<TF>();          // native window, hidden, with its design; then FormCreate
    int exit_code = application.Run(show_command);  // shows it; at the end hides it, FormDestroy, destroys
    F = nullptr;
    return exit_code;
  } catch (...) {
    // Only the window itself can fail to come into being here; everything later is caught in its events.
    application.ShowCurrentException();
    return 1;
  }
}
