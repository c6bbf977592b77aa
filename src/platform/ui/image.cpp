/*
 * Shows a pixmap at its top left corner and reports pointer movements to a handler. A new picture
 * or a change of auto-size refits the control.
 */
#include "platform/ui/image.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/application.h"

namespace ui {

Image::Image(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt reports movements only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  FitToPicture();
}

void Image::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  FitToPicture();
  update();
}

void Image::SetAutoSize(bool on) {
  autoSize_ = on;
  FitToPicture();
}

void Image::FitToPicture() {
  // Uses logical pixels: 200 device pixels at ratio 2 give a width of 100.
  if (autoSize_) resize(picture_.deviceIndependentSize().toSize());
}

void Image::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void Image::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (OnMouseMove) App().Guard([this] { OnMouseMove(this); });
}

}  // namespace ui
