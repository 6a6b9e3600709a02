#pragma once
#include <string>

namespace ui {

class Form;

/// The system's explorer-style open-file dialog, resizable, for one file, with its read-only box hidden.
/// Neither the file nor its folder has to exist and no extension is added. It is modal and owned by its
/// form, placed centred horizontally on the form's monitor with a third of the remaining height above it,
/// and it leaves the current folder where the user went. Its texts are UTF-8 (GetOpenFileNameW).
class OpenDialog {
 public:
  /// Characters (UTF-16 units) of the file-name buffer, the terminating NUL included.
  static constexpr int kBufferSize = 260;

  /// filter: pairs of a description and a pattern, all separated by "|".
  OpenDialog(Form& owner, const std::string& filter);

  /// The initial file name, cut to kBufferSize characters when shown; after a confirmed showing, the
  /// chosen file's full path.
  std::string FileName;
  /// The filter entry shown, counting from 1.
  int FilterIndex = 1;

  /// Shows the dialog and waits. True when the user confirmed; false when the user cancelled or the dialog
  /// failed (a chosen path longer than the buffer), and then FileName is unchanged.
  bool Execute();

 private:
  Form& owner_;
  std::wstring filter_;  // with NUL separators and a closing double NUL
};

}  // namespace ui
