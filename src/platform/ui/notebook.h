#pragma once

#include <functional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/control.h"

namespace ui {

class Notebook;

// One page of a notebook (TPage). It fills the notebook and is transparent for the
// pointer: where none of its controls lies, movements reach the notebook beneath.
class Page : public Control {
 public:
  Page(Notebook* notebook, std::string caption);

  // Names the page; it is never displayed.
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
};

// A stack of pages of which the one at PageIndex is visible (TNotebook).
class Notebook : public Control {
 public:
  explicit Notebook(Control* parent);

  // The first page added becomes the current one.
  Page* AddPage(std::string caption);
  int PageCount() const;
  Page* PageAt(int index) const;  // nullptr outside the pages

  int PageIndex() const;  // -1 while there is no page
  // The current index, or one outside the pages, changes nothing.
  void SetPageIndex(int index);

  void SetColor(Color color);

  // Runs inside the application's guard.
  std::function<void(Notebook*)> OnMouseMove;
};

}  // namespace ui
