#pragma once

#include <QStackedLayout>
#include <QWidget>

#include "platform/ui/notebook.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The widget of a Page: passes the movements where none of its controls lies on.
class PageWidget : public QWidget, public Widget {
 public:
  PageWidget(Page& page, QWidget* notebook);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

// The widget of a Notebook: its layout shows the current page over the whole notebook.
class NotebookWidget : public QWidget, public Widget {
 public:
  NotebookWidget(Notebook& notebook, QWidget* parent);

  QStackedLayout& Stack() const { return *stack_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  Notebook& notebook_;
  QStackedLayout* stack_;
};

inline PageWidget* WidgetOf(const Page* page) {
  return static_cast<PageWidget*>(WidgetOf(static_cast<const Control*>(page)));
}
inline NotebookWidget* WidgetOf(const Notebook* notebook) {
  return static_cast<NotebookWidget*>(WidgetOf(static_cast<const Control*>(notebook)));
}

}  // namespace ui::native
