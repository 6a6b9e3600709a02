#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "colour.h"
#include "control.h"

namespace ui {

/// A column of a list: its title and its width at 96 DPI.
struct ListColumn {
  std::string title;
  int width = 100;
};

struct ListViewArgs {
  Bounds bounds;
  int id = 0;
  std::vector<ListColumn> columns;
};

/// The system's list view in report mode (a row of columns per entry, a header of titles, whole rows
/// selected), as a virtual list: it holds no texts of its own and asks RowText for those of the rows it
/// draws, so that a list of 100,000 rows shows at once. Screen readers and other programs read its rows as
/// they read any list view's (LVM_GETITEMTEXT). Its font, places and column widths follow the form's DPI.
class ListView : public Control {
 public:
  ListView(Form& parent, const ListViewArgs& args);

  /// The text of a row's column (UTF-8). Asked only for rows below RowCount.
  std::function<std::string(size_t row, int column)> RowText;
  /// The colour of a row's text; unset, every row is in the window-text colour.
  std::function<Colour(size_t row)> RowColour;
  /// A row double-clicked, or chosen with Enter.
  std::function<void(size_t row)> OnActivate;

  /// Puts other columns in place of the ones shown.
  void SetColumns(const std::vector<ListColumn>& columns);
  /// How many rows the list has; it asks for the texts of those it shows anew, the first row at the top.
  void SetRowCount(size_t rows);
  size_t RowCount() const;
  /// The row with the focus, or -1.
  int FocusedRow() const;

  bool HandleNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  void ApplyDpi() override;

 private:
  void AddColumns();

  std::vector<ListColumn> columns_;
  std::wstring text_;  // the last text handed to the list, which it copies
};

}  // namespace ui
