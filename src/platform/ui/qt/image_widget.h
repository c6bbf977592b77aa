#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/ui/image.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The widget of an Image: paints the picture at its top left corner.
class ImageWidget : public QWidget, public Widget {
 public:
  ImageWidget(Image& image, QWidget* parent);

  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  void SetAutoSize(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void FitToPicture();

  Image& image_;
  QPixmap picture_;
  bool autoSize_ = true;
};

inline ImageWidget* WidgetOf(const Image* image) {
  return static_cast<ImageWidget*>(WidgetOf(static_cast<const Control*>(image)));
}

// Read by Qt's own reader of the named format: left to guess the format, Qt loads every
// image format plugin and asks each about the file first, which costs the start about
// 4 ms.
QImage ReadPicture(const std::string& file, const std::string& format);

}  // namespace ui::native
