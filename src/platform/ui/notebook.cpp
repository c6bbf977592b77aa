#include "platform/ui/notebook.h"

#include <QMouseEvent>

#include "platform/ui/application.h"

namespace ui {

Page::Page(QWidget* notebook, std::string caption) : QWidget(notebook), caption_(std::move(caption)) {
  // Without tracking Qt would swallow button-less movements here instead of passing
  // them on to the notebook.
  setMouseTracking(true);
}

void Page::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }

Notebook::Notebook(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAutoFillBackground(true);
}

Page* Notebook::AddPage(std::string caption) {
  auto* page = new Page(this, std::move(caption));
  page->setGeometry(rect());
  pages_.push_back(page);
  if (pageIndex_ < 0) {
    pageIndex_ = 0;
  } else {
    page->hide();
  }
  return page;
}

void Notebook::SetPageIndex(int index) {
  if (index == pageIndex_ || index < 0 || index >= PageCount()) return;
  PageAt(index)->show();
  PageAt(pageIndex_)->hide();
  pageIndex_ = index;
}

void Notebook::SetColor(QColor color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, color);
  setPalette(colours);
}

void Notebook::resizeEvent(QResizeEvent*) {
  for (Page* page : pages_) page->setGeometry(rect());
}

void Notebook::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (OnMouseMove) App().Guard([this] { OnMouseMove(this); });
}

}  // namespace ui
