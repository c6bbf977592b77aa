/*
 * Lists the folders leading down to one directory and those directly below it, and moves the
 * process's current directory along with the list. A double-click or Enter in the widget goes
 * through Open and SetDirectory to Enter, which changes the directory first and then rebuilds the
 * rows and refreshes the label. The rows, the label and the test for the list's own folder all
 * derive from directory_. Each row carries its full DOS path and its depth as item data, so a path
 * is never worked out from the text shown.
 */
#include "platform/ui/directory_list_box.h"

#include <QFile>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/find.h"
#include "platform/dos/short_names.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/qt/ansi_text.h"
#include "platform/ui/qt/directory_list_box_widget.h"
#include "platform/ui/qt/label_widget.h"
#include "platform/ui/qt/path_fit.h"

namespace ui {
namespace {

using native::FromAnsi;
using native::ToAnsi;

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndent = 8;

using dos::LowerCase;

bool SameText(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }

// Indents every entry by its depth and gives each row the list's item height.
class FolderDelegate : public QStyledItemDelegate {
 public:
  FolderDelegate(QObject* parent, const int& height) : QStyledItemDelegate(parent), height_(height) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem indented(option);
    // Only the left edge moves: a row at level 2 starts 16 pixels further in and keeps its right
    // edge.
    indented.rect.setLeft(option.rect.left() + kIndent * index.data(kLevelRole).toInt());
    QStyledItemDelegate::paint(painter, indented, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    return {natural.width() + kIndent * index.data(kLevelRole).toInt(), height_};
  }

 private:
  // Refers to the box's own itemHeight_, so SetItemHeight needs a new layout but no new delegate.
  const int& height_;
};

// "docs"; an alias also shows the host's own name: "mydocs~1 (My Docs)".
QString EntryText(const dos::SearchRec& entry) {
  QString text = FromAnsi(LowerCase(entry.Name));
  // A long name that differs from the DOS name in case alone adds nothing, so it is left out.
  if (!entry.LongName.empty() && !SameText(entry.Name, entry.LongName)) {
    text += " (" + QFile::decodeName(QByteArray::fromStdString(entry.LongName)) + ")";
  }
  return text;
}

// Searches for the folder itself to learn its long name. Hidden and system folders are asked for
// too, since the path may lead through one; if the search fails, the DOS name from the path is
// shown.
QString FolderText(const std::string& path, const std::string& name) {
  dos::SearchRec entry;
  const std::uint8_t anyFolder = dos::faDirectory | dos::faHidden | dos::faSysFile;
  if (dos::FindFirst(path, anyFolder, entry) == 0) return EntryText(entry);
  return FromAnsi(LowerCase(name));
}

struct Folder {
  std::string name;  // the DOS name
  QString text;
};

// The prefix must end in a backslash, as the search pattern is appended directly. Hidden folders
// are not asked for here, unlike in FolderText.
std::vector<Folder> Subdirectories(const std::string& prefix) {
  std::vector<Folder> found;
  dos::SearchRec entry;
  for (int result = dos::FindFirst(prefix + "*.*", dos::faDirectory, entry); result == 0;
       result = dos::FindNext(entry)) {
    if ((entry.Attr & dos::faDirectory) == 0 || entry.Name == "." || entry.Name == "..") continue;
    found.push_back({entry.Name, EntryText(entry)});
  }
  // Sorted by DOS name, not by the text shown, so a long name in brackets has no effect on the
  // order.
  std::sort(found.begin(), found.end(), [](const Folder& a, const Folder& b) { return a.name < b.name; });
  return found;
}

// "C:\DOCS" becomes "C:\DOCS\", while a root such as "C:\" already ends in one and must not get a
// second.
std::string WithBackslash(const std::string& path) { return path.ends_with('\\') ? path : path + "\\"; }

}  // namespace

// The widget is created before itemHeight_ gets its initial value, so its constructor may keep the
// reference but must not read the height.
DirectoryListBox::DirectoryListBox(Control* parent)
    : Control(parent, new native::DirectoryListBoxWidget(*this, native::WidgetOf(parent), itemHeight_)),
      directory_(dos::GetDir(0)) {
  BuildList();
}

std::string DirectoryListBox::Directory() const { return LowerCase(directory_); }

char DirectoryListBox::Drive() const { return Directory().front(); }

void DirectoryListBox::SetDirectory(const std::string& directory) {
  // This compares text only: a relative spelling of the present directory still goes through Enter
  // and rebuilds the list.
  if (directory.empty() || SameText(directory, directory_)) return;
  Enter(directory);
}

// For 'D' the drive number is 'd' - 'a' + 1 = 4; number 0 stands for the current drive. A
// character that is no letter becomes a path such as "1:", so ChDir decides on it as on any other
// path.
void DirectoryListBox::SetDrive(char letter) {
  const int lower = std::tolower(static_cast<unsigned char>(letter));
  if (lower == Drive()) return;
  // Entering the drive's whole current directory also finds a drive whose folder is gone.
  Enter(lower >= 'a' && lower <= 'z' ? dos::GetDir(lower - 'a' + 1) : std::string(1, letter) + ":");
}

// The label is only borrowed: it must stay alive until the box is gone or another label, or
// nullptr, is set.
void DirectoryListBox::SetDirLabel(Label* label) {
  dirLabel_ = label;
  UpdateLabel();
}

void DirectoryListBox::SetItemHeight(int height) {
  itemHeight_ = height;
  native::WidgetOf(this)->doItemsLayout();
}

void DirectoryListBox::Enter(const std::string& path) {
  if (const int code = dos::ChDir(path); code != 0) {
    // A failed change may have switched the drive on its way; the list's place stays.
    (void)dos::ChDir(directory_);
    dos::Check(code);
  }
  // Read back instead of copied from the argument, which may be relative. BuildList relies on the
  // full form with the root in the first three characters.
  directory_ = dos::GetDir(0);
  BuildList();
  UpdateLabel();
}

// Walks directory_ one name at a time. "C:\DOCS\WORK" gives "C:\" at level 0, then "C:\DOCS"
// (characters 3 to 6) at level 1 and "C:\DOCS\WORK" at level 2; its subdirectories follow at level
// 3. At a root the loop does not run and the subdirectories are at level 1.
void DirectoryListBox::BuildList() {
  native::DirectoryListBoxWidget* list = native::WidgetOf(this);
  list->clear();
  const std::string root = directory_.substr(0, 3);
  list->AddEntry(root, FromAnsi(LowerCase(root)), 0, true);
  std::string path = root;
  int level = 0;
  for (std::size_t start = 3; start < directory_.size();) {
    std::size_t end = directory_.find('\\', start);
    if (end == std::string::npos) end = directory_.size();
    const std::string name = directory_.substr(start, end - start);
    path = WithBackslash(path);
    path += name;
    list->AddEntry(path, FolderText(path, name), ++level, true);
    start = end + 1;
  }
  // Must come before the subdirectories are added, while the last row is still the list's own
  // directory.
  list->setCurrentRow(list->count() - 1);
  for (const Folder& folder : Subdirectories(WithBackslash(path))) {
    list->AddEntry(WithBackslash(path) + folder.name, folder.text, level + 1, false);
  }
}

void DirectoryListBox::Open(const std::string& path) {
  App().Guard([this, &path] { SetDirectory(path); });
}

bool DirectoryListBox::IsOwn(const std::string& path) const { return SameText(path, directory_); }

void DirectoryListBox::UpdateLabel() {
  if (dirLabel_ != nullptr)
    dirLabel_->SetCaption(
        ToAnsi(native::FitPath(FromAnsi(Directory()), native::WidgetOf(dirLabel_)->font(), Width())));
}

namespace native {

DirectoryListBoxWidget::DirectoryListBoxWidget(DirectoryListBox& box, QWidget* parent, const int& itemHeight)
    : QListWidget(parent), Widget(box, *this), box_(box) {
  setItemDelegate(new FolderDelegate(this, itemHeight));
  setUniformItemSizes(true);
  setIconSize({16, 16});
  connect(this, &QListWidget::itemDoubleClicked, this, [this](const QListWidgetItem* item) {
    // The entry goes when the list is rebuilt.
    if (item != nullptr) box_.Open(PathOf(item));
  });
}

void DirectoryListBoxWidget::AddEntry(const std::string& path, const QString& text, int level, bool open) {
  // Passing the list as parent appends the item and makes the list its owner, so clear() deletes
  // it.
  auto* item = new QListWidgetItem(
      style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon), text, this);
  item->setData(kPathRole, QByteArray::fromStdString(path));
  item->setData(kLevelRole, level);
}

std::string DirectoryListBoxWidget::PathOf(const QListWidgetItem* item) {
  return item->data(kPathRole).toByteArray().toStdString();
}

void DirectoryListBoxWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QListWidget::keyPressEvent(event);
    return;
  }
  const QListWidgetItem* item = currentItem();
  // PathOf returns a copy, which stays valid when Open rebuilds the list and deletes the item;
  // item must not be used after that call.
  if (item != nullptr && !box_.IsOwn(PathOf(item))) {
    box_.Open(PathOf(item));
    event->accept();
  } else {
    event->ignore();
  }
}

// The label's text is shortened to the list's width, so it has to be fitted again after each
// resize.
void DirectoryListBoxWidget::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  box_.UpdateLabel();
}

}  // namespace native
}  // namespace ui
