/*
 * Stacks pages in a layout that shows one at a time, and gathers pointer movements over the pages
 * in one handler. The layout holds the page list and the current index, so the notebook keeps no
 * copy of either.
 */
#include "platform/ui/notebook.h"

#include <QMouseEvent>
#include <QStackedLayout>

#include "platform/ui/application.h"

namespace ui {

Page::Page(QWidget* notebook, std::string caption) : QWidget(notebook), caption_(std::move(caption)) {
  // Without tracking Qt would swallow button-less movements here instead of passing
  // them on to the notebook.
  setMouseTracking(true);
}

// An ignored mouse event goes on to the parent widget, here the notebook.
void Page::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }

Notebook::Notebook(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
  stack_->setContentsMargins(0, 0, 0, 0);
  setMouseTracking(true);
  // Makes Qt paint the palette's Window colour, the one SetColor changes.
  setAutoFillBackground(true);
}

Page* Notebook::AddPage(std::string caption) {
  auto* page = new Page(this, std::move(caption));
  stack_->addWidget(page);
  return page;
}

int Notebook::PageCount() const { return stack_->count(); }

// The cast holds because AddPage puts only Page objects in the stack.
Page* Notebook::PageAt(int index) const { return static_cast<Page*>(stack_->widget(index)); }

int Notebook::PageIndex() const { return stack_->currentIndex(); }

void Notebook::SetPageIndex(int index) {
  if (index == PageIndex() || index < 0 || index >= PageCount()) return;
  stack_->setCurrentIndex(index);
}

void Notebook::SetColor(QColor color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, color);
  setPalette(colours);
}

void Notebook::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (OnMouseMove) App().Guard([this] { OnMouseMove(this); });
}

}  // namespace ui
