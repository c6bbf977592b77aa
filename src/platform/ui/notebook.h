#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>

class QStackedLayout;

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
  int PageCount() const;
  Page* PageAt(int index) const;  // nullptr outside the pages

  int PageIndex() const;  // -1 while there is no page
  // The current index, or one outside the pages, changes nothing.
  void SetPageIndex(int index);

  void SetColor(QColor color);

  // Runs inside the application's guard.
  std::function<void(Notebook*)> OnMouseMove;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QStackedLayout* stack_;  // shows the current page over the whole notebook
};

}  // namespace ui
