#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>

// What a user does with the mouse, as real Qt Test events.
namespace test {

// A double-click comes after the press and release of the first click.
inline void DoubleClickItem(QListWidget& list, const QListWidgetItem* item) {
  const QPoint centre = list.visualItemRect(item).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
}

// Opens the drop-down list and clicks an entry. The list ignores a release that comes
// sooner than a double-click after it opened, so the click waits that long.
inline void PickComboItem(QComboBox& combo, int index) {
  QTest::mouseClick(&combo, Qt::LeftButton);
  QAbstractItemView* list = combo.view();
  ASSERT_TRUE(list->isVisible()) << "the drop-down list did not open";
  const QPoint entry = list->visualRect(list->model()->index(index, 0)).center();
  QTest::mouseMove(list->viewport(), entry);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry, QApplication::doubleClickInterval());
}

// Runs steps once the next modal run has begun. A modal window that the steps leave
// open is ended after a few seconds and the test fails, rather than hanging.
class ModalScript {
 public:
  explicit ModalScript(std::function<void()> steps) : steps_(std::move(steps)) {
    QTimer::singleShot(0, &context_, [this] { steps_(); });
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, &context_, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "the modal window was left open";
        dialog->done(0);
      }
    });
    watchdog_.start(5000);
  }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

 private:
  std::function<void()> steps_;
  QObject context_;
  QTimer watchdog_;
};

}  // namespace test
