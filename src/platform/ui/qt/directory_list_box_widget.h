#pragma once

#include <QListWidget>
#include <string>

#include "platform/ui/directory_list_box.h"
#include "platform/ui/qt/widget.h"

namespace ui::native {

// The widget of a DirectoryListBox: one item per folder, indented by its depth.
class DirectoryListBoxWidget : public QListWidget, public Widget {
 public:
  DirectoryListBoxWidget(DirectoryListBox& box, QWidget* parent, const int& itemHeight);

  void AddEntry(const std::string& path, const QString& text, int level, bool open);
  // The DOS path of an entry.
  static std::string PathOf(const QListWidgetItem* item);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  DirectoryListBox& box_;
};

inline DirectoryListBoxWidget* WidgetOf(const DirectoryListBox* box) {
  return static_cast<DirectoryListBoxWidget*>(WidgetOf(static_cast<const Control*>(box)));
}

}  // namespace ui::native
