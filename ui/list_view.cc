/*
 * Wraps the system's list view in owner-data mode: the control keeps a row count and asks for text
 * by notification, which HandleNotification answers from RowText. Row colours and activation
 * arrive by the same route, and each of these callbacks may be unset. Column widths stay in design
 * units in columns_ and are scaled both when columns are added and when the DPI changes.
 */
#include "list_view.h"

#include "../lib/wide.h"
#include "form.h"

namespace ui {

ListView::ListView(Form& parent, const ListViewArgs& args) : columns_(args.columns) {
  CreateChild(parent, WC_LISTVIEWA,
              WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 0,
              args.bounds, args.id);
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  SetFont(parent.Font());
  AddColumns();
}

void ListView::AddColumns() {
  for (size_t i = 0; i < columns_.size(); ++i) {
    std::wstring title = Utf8ToWide(columns_[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = title.data();
    column.cx = Parent().Scale(columns_[i].width);
    column.iSubItem = static_cast<int>(i);
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void ListView::SetColumns(const std::vector<ListColumn>& columns) {
  // Emptying the list first means no row is shown while its columns are being exchanged; the
  // caller has to set the row count again afterwards.
  SetRowCount(0);
  // Deleting column 0 moves the others down, so the loop repeats until the message fails because
  // none is left.
  while (SendMessageW(Handle(), LVM_DELETECOLUMN, 0, 0)) {
  }
  columns_ = columns;
  AddColumns();
}

void ListView::SetRowCount(size_t rows) {
  SendMessageW(Handle(), LVM_SETITEMCOUNT, rows, 0);
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, 0, FALSE);
  InvalidateRect(Handle(), nullptr, TRUE);
}

size_t ListView::RowCount() const { return static_cast<size_t>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

int ListView::FocusedRow() const {
  // Starting from -1 makes the search include row 0.
  return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void ListView::ApplyDpi() {
  Control::ApplyDpi();
  for (size_t i = 0; i < columns_.size(); ++i)
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, i, Parent().Scale(columns_[i].width));
}

bool ListView::HandleNotification(UINT message, WPARAM, LPARAM lparam, LRESULT& result) {
  if (message != WM_NOTIFY) return false;
  const NMHDR& header = *reinterpret_cast<const NMHDR*>(lparam);
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lparam)->item;
      if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const size_t row = static_cast<size_t>(item.iItem);
        // A negative item index becomes a huge size_t and fails the range test too, so RowText is
        // not called for it and the text is empty.
        text_ = RowText && row < RowCount() ? Utf8ToWide(RowText(row, item.iSubItem)) : std::wstring();
        lstrcpynW(item.pszText, text_.c_str(), item.cchTextMax);
      }
      result = 0;
      return true;
    }
    case NM_CUSTOMDRAW: {
      if (!RowColour) return false;
      auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(lparam);
      // The control reports single rows only if this first stage asks for it; without that answer
      // the colour branch below would not be reached.
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        draw.clrText = ToColorRef(RowColour(static_cast<size_t>(draw.nmcd.dwItemSpec)));
        result = CDRF_NEWFONT;
        return true;
      }
      return false;
    }
    case LVN_ITEMACTIVATE: {
      const int row = reinterpret_cast<const NMITEMACTIVATE*>(lparam)->iItem;
      // A negative index stands for no row and would turn into a huge number in the cast.
      if (OnActivate && row >= 0) OnActivate(static_cast<size_t>(row));
      result = 0;
      return true;
    }
  }
  return false;
}

}  // namespace ui
