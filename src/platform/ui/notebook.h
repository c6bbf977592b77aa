#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// One page of a notebook (TPage). It fills the notebook and is transparent for the
// pointer: where none of its controls lies, movements reach the notebook beneath.
class Page : public QWidget {
 public:
  Page(QWidget* notebook, std::string caption);

  // Names the page; it is never displayed.
  const std::string& Caption() const { return caption_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::string caption_;
};

// A stack of pages of which the one at PageIndex is visible (TNotebook).
class Notebook : public QWidget {
 public:
  explicit Notebook(QWidget* parent);

  // The first page added becomes the current one.
  Page* AddPage(std::string caption);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  Page* PageAt(int index) const { return pages_.at(static_cast<std::size_t>(index)); }

  int PageIndex() const { return pageIndex_; }
  // The current index, or one outside the pages, changes nothing.
  void SetPageIndex(int index);

  void SetColor(QColor color);

  // Runs inside the application's guard.
  std::function<void(Notebook*)> OnMouseMove;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::vector<Page*> pages_;  // children of the notebook
  int pageIndex_ = -1;
};

}  // namespace ui
