#include "platform/ui/path_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/ui/qt/ansi_text.h"

namespace ui {
namespace {

PathAnswerer& InstalledAnswerer() {
  static PathAnswerer answerer;
  return answerer;
}

// A folder dialog that also lists files and takes one when it is named or picked: Qt's
// own folder mode would answer with the folder that holds it.
class FolderOrFileDialog : public QFileDialog {
 public:
  FolderOrFileDialog(const QString& caption, const QString& folder) : QFileDialog(nullptr, caption, folder) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::DontUseNativeDialog, true);
    setNameFilters({"CD images (*.iso *.ISO)", "All files (*)"});
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { current_ = path; });
  }

  // The file taken, or the folder.
  QString Chosen() const { return file_.isEmpty() ? selectedFiles().value(0) : file_; }

 protected:
  void accept() override {
    QString path = selectedFiles().value(0);
    const QFileInfo current(current_);
    if (!QFileInfo(path).isFile() && current.isFile() &&
        current.absolutePath() == QFileInfo(path).absoluteFilePath()) {
      path = current_;
    }
    if (QFileInfo(path).isFile()) {
      file_ = path;
      // NOLINTNEXTLINE(bugprone-parent-virtual-call): in folder mode the file dialog would take the folder.
      QDialog::accept();
      return;
    }
    file_.clear();
    QFileDialog::accept();
  }

 private:
  QString current_;
  QString file_;
};

std::optional<std::string> RealDialog(const PathQuestion& question) {
  FolderOrFileDialog dialog(native::FromAnsi(question.caption), QString::fromStdString(question.startFolder));
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty()) return std::nullopt;
  return dialog.Chosen().toStdString();
}

}  // namespace

PathAnswerer SetPathAnswerer(PathAnswerer answerer) {
  PathAnswerer previous = std::move(InstalledAnswerer());
  InstalledAnswerer() = std::move(answerer);
  return previous;
}

std::optional<std::string> AskForFolderOrFile(const PathQuestion& question) {
  if (InstalledAnswerer()) return InstalledAnswerer()(question);
  return RealDialog(question);
}

}  // namespace ui
