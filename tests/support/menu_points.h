#pragma once

#include <QPoint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shell/layout.h"

// Points of the menu window's client area, from the layout table: the notebook is
// aligned to the window's right edge. Header only, for the programs that link the menu.
namespace test {

// A point of a notebook page, given relative to the page.
inline QPoint PagePoint(int x, int y) { return {layout::kClientWidth - layout::kNotebookWidth + x, y}; }

// A point inside the front label of a menu item.
inline QPoint ItemPoint(std::string_view page, std::string_view item) {
  for (const layout::PageLayout& layoutPage : layout::kPages) {
    if (layoutPage.caption != page) continue;
    for (const layout::Row& row : layoutPage.rows) {
      if (row.caption == item) return PagePoint(row.left + 10, row.top + layout::kLabelHeight / 2);
    }
  }
  throw std::logic_error("no item " + std::string(item) + " on the page " + std::string(page));
}

// A point of the first page shown that lies on no item: right of the texts of its rows.
inline QPoint OffTheItems() { return PagePoint(250, 140); }

}  // namespace test
