#include "platform/ui/qt/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QTimer>
#include <mutex>

#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/drive_combo_box_widget.h"
#include "platform/ui/qt/gauge_widget.h"
#include "platform/ui/qt/label_widget.h"

namespace ui::native {
namespace {

// A caption without its accelerator marks and closing colon: "&Drives:" names "Drives".
QString NamedBy(const std::string& caption) {
  QString text = FromAnsi(caption);
  text.remove('&');
  if (text.endsWith(':')) text.chop(1);
  return text;
}

// The control that a label names, as a QLabel's buddy would be: the sibling whose
// accessible name is the label's caption without its colon.
QWidget* LabelledControl(const LabelWidget* label) {
  QWidget* parent = label->parentWidget();
  const std::string& caption = label->Owned().Caption();
  const QString name = NamedBy(caption);
  if (parent == nullptr || name.isEmpty() || !FromAnsi(caption).endsWith(':')) return nullptr;
  for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (sibling != label && sibling->accessibleName() == name) return sibling;
  }
  return nullptr;
}

// The label that names a control: the sibling label for which the control is the one it names.
LabelWidget* ControlLabel(const QWidget* control) {
  QWidget* parent = control->parentWidget();
  if (parent == nullptr || control->accessibleName().isEmpty()) return nullptr;
  // Labels have no meta-object of their own: findChildren cannot pick them out.
  for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* label = dynamic_cast<LabelWidget*>(sibling);
    if (label != nullptr && LabelledControl(label) == control) return label;
  }
  return nullptr;
}

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

Relations RelationTo(QObject* other, QAccessible::Relation relation, QAccessible::Relation match) {
  if (other == nullptr || !(match & relation)) return {};
  QAccessibleInterface* target = QAccessible::queryAccessibleInterface(other);
  if (target == nullptr) return {};
  return {{target, relation}};
}

// What screen readers are told about a label: its caption as the name and, for a
// button, a press action that clicks it. A label that is not shown (a hidden label, or
// one on a page that is not the notebook's page) is invisible and has no action.
// The press returns at once: the click runs from the event loop afterwards, as a
// click of the mouse does, for a command may hold a modal window open.
class LabelAccessible : public QAccessibleWidget {
 public:
  explicit LabelAccessible(LabelWidget* label) : QAccessibleWidget(label) {}

  QAccessible::Role role() const override { return IsButton() ? QAccessible::Button : QAccessible::StaticText; }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return FromAnsi(label()->Owned().Caption());
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (label()->Owned().GetAccess() == Label::Access::Hidden) state.invisible = true;
    if (IsButton()) state.focusable = true;
    return state;
  }

  Relations relations(QAccessible::Relation match) const override {
    return QAccessibleWidget::relations(match) +
           RelationTo(LabelledControl(label()), QAccessible::Labelled, match);
  }

  QStringList actionNames() const override { return Acts() ? QStringList{pressAction()} : QStringList{}; }

  void doAction(const QString& action) override {
    if (!Acts() || action != pressAction()) return;
    QTimer::singleShot(0, label(), [target = label()] {
      if (target->isVisible()) target->Owned().Click();
    });
  }

 private:
  LabelWidget* label() const { return static_cast<LabelWidget*>(widget()); }
  bool IsButton() const { return label()->Owned().GetAccess() == Label::Access::Button; }
  bool Acts() const { return IsButton() && label()->isVisible() && label()->isEnabled(); }
};

// A progress bar named by its window's caption, with the gauge's own values; its text
// value is the percentage that the gauge shows.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit GaugeAccessible(GaugeWidget* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return QString("%1%").arg(gauge().PercentDone());
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return widget()->window()->windowTitle();
    return QAccessibleWidget::text(kind);
  }

  QVariant currentValue() const override { return gauge().Progress(); }
  void setCurrentValue(const QVariant&) override {}  // only the work in progress moves it
  QVariant maximumValue() const override { return gauge().MaxValue(); }
  QVariant minimumValue() const override { return gauge().MinValue(); }
  QVariant minimumStepSize() const override { return 0; }

 private:
  const Gauge& gauge() const { return static_cast<const GaugeWidget*>(widget())->Owned(); }
};

// The drive box as a combo box named by its accessible name, where Qt's own one on Linux
// takes the current entry as the name and leaves the naming to a QLabel's buddy; its
// label is the sibling label "Drives:". The value is the entry shown, the one child the
// list of the drop-down.
class DriveBoxAccessible : public QAccessibleWidget {
 public:
  explicit DriveBoxAccessible(DriveComboBoxWidget* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return box()->currentText();
    return QAccessibleWidget::text(kind);
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == box()->view() ? 0 : -1;
  }

  Relations relations(QAccessible::Relation match) const override {
    return QAccessibleWidget::relations(match) + RelationTo(ControlLabel(box()), QAccessible::Label, match);
  }

  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& action) override {
    if (action == showMenuAction()) QTimer::singleShot(0, box(), [target = box()] { target->showPopup(); });
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// The controls have no meta-object of their own, so they are told apart by their type.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* label = dynamic_cast<LabelWidget*>(object)) return new LabelAccessible(label);
  if (auto* gauge = dynamic_cast<GaugeWidget*>(object)) return new GaugeAccessible(gauge);
  if (auto* box = dynamic_cast<DriveComboBoxWidget*>(object)) return new DriveBoxAccessible(box);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(Factory); });
}

}  // namespace ui::native
