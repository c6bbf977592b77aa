/*
 * Keeps pages in a QStackedLayout, which is the single record of their order, number and current
 * index. AddPage creates a page under the notebook's widget and appends it to the stack. Pointer
 * movements that a page ignores climb to the notebook, whose handler runs inside the guard.
 */
#include "platform/ui/notebook.h"

#include <QMouseEvent>

#include "platform/ui/application.h"
#include "platform/ui/qt/notebook_widget.h"

namespace ui {

Page::Page(Notebook* notebook, std::string caption)
    : Control(notebook, new native::PageWidget(*this, native::WidgetOf(notebook))),
      caption_(std::move(caption)) {}

Notebook::Notebook(Control* parent)
    : Control(parent, new native::NotebookWidget(*this, native::WidgetOf(parent))) {}

Page* Notebook::AddPage(std::string caption) {
  auto* page = new Page(this, std::move(caption));
  native::WidgetOf(this)->Stack().addWidget(native::WidgetOf(page));
  return page;
}

int Notebook::PageCount() const { return native::WidgetOf(this)->Stack().count(); }

Page* Notebook::PageAt(int index) const {
  // The downcast holds because AddPage puts nothing but pages into the stack.
  return static_cast<Page*>(native::ControlOf(native::WidgetOf(this)->Stack().widget(index)));
}

int Notebook::PageIndex() const { return native::WidgetOf(this)->Stack().currentIndex(); }

void Notebook::SetPageIndex(int index) {
  // With three pages, 0 to 2 are accepted; -1 and 3 leave the current page showing.
  if (index == PageIndex() || index < 0 || index >= PageCount()) return;
  native::WidgetOf(this)->Stack().setCurrentIndex(index);
}

void Notebook::SetColor(Color color) {
  QWidget* widget = native::WidgetOf(this);
  QPalette colours = widget->palette();
  // The Window role is what autoFillBackground paints with; pages fill no background themselves,
  // so this colour shows through them.
  colours.setColor(QPalette::Window, native::ToQColor(color));
  widget->setPalette(colours);
}

namespace native {

PageWidget::PageWidget(Page& page, QWidget* notebook) : QWidget(notebook), Widget(page, *this) {
  // Without tracking Qt would swallow button-less movements here instead of passing
  // them on to the notebook.
  setMouseTracking(true);
}

// Ignoring the event makes Qt offer it to the parent widget, the notebook.
void PageWidget::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }

NotebookWidget::NotebookWidget(Notebook& notebook, QWidget* parent)
    : QWidget(parent), Widget(notebook, *this), notebook_(notebook), stack_(new QStackedLayout(this)) {
  // Without this the style's default margins would keep pages from filling the notebook.
  stack_->setContentsMargins(0, 0, 0, 0);
  setMouseTracking(true);
  setAutoFillBackground(true);
}

void NotebookWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (notebook_.OnMouseMove) App().Guard([this] { notebook_.OnMouseMove(&notebook_); });
}

}  // namespace native
}  // namespace ui
