/*
 * Shows a line of text that can be clicked. Label holds the caption, colour and sizing rules,
 * while LabelWidget paints from them and sends mouse events back to the label's handlers. Changes
 * that affect the size go through FitToCaption. Handlers run inside the application's guard.
 */
#include "platform/ui/label.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "platform/ui/application.h"
#include "platform/ui/qt/accessibility.h"
#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/label_widget.h"

namespace ui {

// The widget is built before caption_ and the other members are initialised, so LabelWidget's
// constructor may keep the reference but must not read them.
Label::Label(Control* parent) : Control(parent, new native::LabelWidget(*this, native::WidgetOf(parent))) {
  native::InstallAccessibility();
  FitToCaption();
}

void Label::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  FitToCaption();
  native::WidgetOf(this)->update();
}

void Label::SetFont(const Font& font) {
  // Goes first because FitToCaption measures with the widget's font.
  Control::SetFont(font);
  FitToCaption();
  native::WidgetOf(this)->update();
}

void Label::SetFontColor(Color color) {
  if (color == color_) return;
  color_ = color;
  native::WidgetOf(this)->update();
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
  QWidget* widget = native::WidgetOf(this);
  const QFontMetrics metrics(widget->font());
  // A cell height of 13 gives 13 pixels whatever the font; 0 gives the font's line height. An
  // empty caption has no width.
  widget->resize(metrics.horizontalAdvance(native::FromAnsi(caption_)),
                 cellHeight_ > 0 ? cellHeight_ : metrics.height());
}

void Label::Click() {
  if (OnClick) App().Guard([this] { OnClick(this); });
}

namespace native {

LabelWidget::LabelWidget(Label& label, QWidget* parent) : QWidget(parent), Widget(label, *this), label_(label) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void LabelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(ToQColor(label_.FontColor()));
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FromAnsi(label_.Caption()));
}

void LabelWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (label_.OnMouseMove) App().Guard([this] { label_.OnMouseMove(&label_); });
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // A left release clears pressed_ even outside the label, so a drag that ends elsewhere leaves no
  // half-finished click; releasing another button leaves it set.
  if (event->button() != Qt::LeftButton || !std::exchange(pressed_, false)) return;
  if (rect().contains(event->position().toPoint())) label_.Click();
}

}  // namespace native
}  // namespace ui
