/*
 * Draws a picture unscaled from the top left corner and passes pointer movements to a handler.
 * LoadPicture decodes the file and gives the result to the widget, which fits its size to it while
 * auto-size is on and then repaints.
 */
#include "platform/ui/image.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/application.h"
#include "platform/ui/qt/image_widget.h"

namespace ui {

Image::Image(Control* parent) : Control(parent, new native::ImageWidget(*this, native::WidgetOf(parent))) {}

void Image::LoadPicture(const std::string& file, const std::string& format) {
  native::WidgetOf(this)->SetPicture(QPixmap::fromImage(native::ReadPicture(file, format)));
}

void Image::SetAutoSize(bool on) { native::WidgetOf(this)->SetAutoSize(on); }

namespace native {

QImage ReadPicture(const std::string& file, const std::string& format) {
  QImageReader reader(QString::fromStdString(file), QByteArray::fromStdString(format));
  // Only the named format is tried: a PNG file read as "bmp" gives a null image, and nothing is
  // painted.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

ImageWidget::ImageWidget(Image& image, QWidget* parent) : QWidget(parent), Widget(image, *this), image_(image) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  FitToPicture();
}

void ImageWidget::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  FitToPicture();
  update();
}

void ImageWidget::SetAutoSize(bool on) {
  autoSize_ = on;
  FitToPicture();
}

void ImageWidget::FitToPicture() {
  // The size allows for the picture's pixel ratio: 200 by 100 pixels at ratio 2 give 100 by 50.
  if (autoSize_) resize(picture_.deviceIndependentSize().toSize());
}

void ImageWidget::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void ImageWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (image_.OnMouseMove) App().Guard([this] { image_.OnMouseMove(&image_); });
}

}  // namespace native
}  // namespace ui
