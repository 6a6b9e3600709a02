#include "list_view.h"

#include <gtest/gtest.h>

#include <string>

#include "form.h"
#include "ui_test_support.h"

namespace ui {
namespace {

using testing::Capture;

struct ListForm : Form {
  ListForm()
      : Form({"LumarixUiListTest", {634, 121}}),
        list(*this, {{0, 0, 634, 121}, 110, {{"Line", 44}, {"Text", 300}}}) {}
  ListView list;
};

std::string ItemText(HWND list, int row, int column) {
  wchar_t text[256] = L"";
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  std::wstring wide(text);
  return std::string(wide.begin(), wide.end());
}

// A virtual list: 100,000 rows, none of them held by the list, each read through RowText as a screen reader
// reads it; the rows RowColour names are drawn in their colour.
TEST(ListView, AVirtualListAsksForTheRowsItShows) {
  ListForm form;
  size_t asked = 0;
  form.list.RowText = [&](size_t row, int column) {
    ++asked;
    return column == 0 ? std::to_string(row + 1) : "row " + std::to_string(row);
  };
  form.list.RowColour = [](size_t row) -> Colour { return row == 1 ? 0x000000FF : kWindowText; };
  form.list.SetRowCount(100000);
  EXPECT_EQ(form.list.RowCount(), 100000u);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  testing::Pump();
  EXPECT_LT(asked, 200u) << "the list asked for rows it does not show";
  EXPECT_EQ(ItemText(form.list.Handle(), 99999, 0), "100000");
  EXPECT_EQ(ItemText(form.list.Handle(), 99999, 1), "row 99999");
  RedrawWindow(form.list.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GT(Capture(form.list.Handle()).Count(RGB(255, 0, 0)), 20) << "the red row is not drawn red";

  // Other columns in place of the first ones, and no rows.
  form.list.SetColumns({{"Level", 60}});
  EXPECT_EQ(form.list.RowCount(), 0u);
  EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(form.list.Handle())), 1);
}

// A form grows and shrinks downward with its client height, its top-left corner where it was.
TEST(ListView, TheFormGrowsForIt) {
  ListForm form;
  RECT before;
  GetWindowRect(form.Handle(), &before);
  form.SetClientHeight(400);
  RECT client, after;
  GetClientRect(form.Handle(), &client);
  GetWindowRect(form.Handle(), &after);
  EXPECT_EQ(client.bottom, form.Scale(400));
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(form.ClientHeight(), 400);
}

}  // namespace
}  // namespace ui
