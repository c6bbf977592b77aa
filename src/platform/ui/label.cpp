/*
 * Paints one line of text and turns pointer events into handler calls inside the application's
 * guard. Changes to the caption, font, cell height or auto-size go through one fitting step, which
 * does nothing while auto-size is off.
 */
#include "platform/ui/label.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/accessibility.h"
#include "platform/ui/ansi_text.h"
#include "platform/ui/application.h"

namespace ui {

Label::Label(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  InstallAccessibility();
  FitToCaption();
}

void Label::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  FitToCaption();
  update();
}

void Label::SetFont(const QFont& font) {
  setFont(font);
  FitToCaption();
  update();
}

void Label::SetFontColor(QColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void Label::SetCellHeight(int height) {
  cellHeight_ = height;
  FitToCaption();
}

void Label::SetAutoSize(bool on) {
  autoSize_ = on;
  FitToCaption();
}

void Label::FitToCaption() {
  if (!autoSize_) return;
  const QFontMetrics metrics(font());
  // Measures the converted text, the same string that paintEvent draws, with the widget's present
  // font.
  resize(metrics.horizontalAdvance(FromAnsi(caption_)), cellHeight_ > 0 ? cellHeight_ : metrics.height());
}

void Label::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(color_);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FromAnsi(caption_));
}

void Label::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (OnMouseMove) App().Guard([this] { OnMouseMove(this); });
}

void Label::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // The button is tested first, so releasing another button leaves a left press pending. The
  // exchange clears the press even when the release then falls outside, which cancels the click.
  if (event->button() != Qt::LeftButton || !std::exchange(pressed_, false)) return;
  if (rect().contains(event->position().toPoint())) Click();
}

void Label::Click() {
  if (OnClick) App().Guard([this] { OnClick(this); });
}

}  // namespace ui
