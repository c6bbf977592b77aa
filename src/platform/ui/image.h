#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace ui {

// A picture control (TImage). With auto-size on, the control takes the size of its
// picture. It takes every pointer movement over it.
class Image : public QWidget {
 public:
  explicit Image(QWidget* parent);

  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  void SetAutoSize(bool on);

  // Runs inside the application's guard.
  std::function<void(Image*)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void FitToPicture();

  QPixmap picture_;
  bool autoSize_ = true;
};

}  // namespace ui
