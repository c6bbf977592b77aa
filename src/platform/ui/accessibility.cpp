#include "platform/ui/accessibility.h"

#include <QAccessibleWidget>
#include <mutex>

#include "platform/ui/ansi_text.h"
#include "platform/ui/gauge.h"
#include "platform/ui/label.h"

namespace ui {
namespace {

// What screen readers are told about a label: its caption as the name and, for a
// button, a press action that clicks it. A hidden label reports itself invisible.
class LabelAccessible : public QAccessibleWidget {
 public:
  explicit LabelAccessible(Label* label) : QAccessibleWidget(label) {}

  QAccessible::Role role() const override { return IsButton() ? QAccessible::Button : QAccessible::StaticText; }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return FromAnsi(label()->Caption());
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (label()->GetAccess() == Label::Access::Hidden) state.invisible = true;
    if (IsButton()) state.focusable = true;
    return state;
  }

  QStringList actionNames() const override { return IsButton() ? QStringList{pressAction()} : QStringList{}; }

  void doAction(const QString& action) override {
    if (IsButton() && action == pressAction()) label()->Click();
  }

 private:
  Label* label() const { return static_cast<Label*>(widget()); }
  bool IsButton() const { return label()->GetAccess() == Label::Access::Button; }
};

// A progress bar whose value is the percentage that the gauge shows.
class GaugeAccessible : public QAccessibleWidget {
 public:
  explicit GaugeAccessible(Gauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return QString("%1%").arg(static_cast<const Gauge*>(widget())->PercentDone());
    return QAccessibleWidget::text(kind);
  }
};

// The controls have no meta-object of their own, so they are told apart by their type.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* label = dynamic_cast<Label*>(object)) return new LabelAccessible(label);
  if (auto* gauge = dynamic_cast<Gauge*>(object)) return new GaugeAccessible(gauge);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(Factory); });
}

}  // namespace ui
