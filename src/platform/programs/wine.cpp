#include "platform/programs/wine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace programs {
namespace {

enum class ElfClass { None, Bits32, Bits64 };

ElfClass ElfClassOf(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return ElfClass::None;
  const QByteArray head = file.read(5);
  if (head.size() < 5 || !head.startsWith("\x7F"
                                          "ELF"))
    return ElfClass::None;
  if (head[4] == 1) return ElfClass::Bits32;
  if (head[4] == 2) return ElfClass::Bits64;
  return ElfClass::None;
}

// The folders where installations keep their loaders and libraries, from the folder of
// the program: beside it, and below ../lib, ../lib32, ../lib64 and ../lib/<triplet>.
QStringList LoaderFolders(const QString& binFolder) {
  const QDir bin(binFolder);
  QStringList folders = {binFolder, bin.absoluteFilePath("../lib/wine"), bin.absoluteFilePath("../lib32/wine"),
                         bin.absoluteFilePath("../lib64/wine")};
  const QDir lib(bin.absoluteFilePath("../lib"));
  for (const QString& triplet : lib.entryList({"*-linux-gnu*"}, QDir::Dirs)) {
    folders << lib.absoluteFilePath(triplet + "/wine");
  }
  return folders;
}

bool Has32BitLoader(const QString& program, const QStringList& folders) {
  if (ElfClassOf(program) == ElfClass::Bits32) return true;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    if (ElfClassOf(dir.filePath("wine")) == ElfClass::Bits32) return true;
    if (ElfClassOf(dir.filePath("wine-preloader")) == ElfClass::Bits32) return true;
    if (QFileInfo(dir.filePath("i386-windows")).isDir()) return true;
  }
  return false;
}

bool Has64BitLoader(const QString& program, const QStringList& folders) {
  if (ElfClassOf(program) == ElfClass::Bits64) return true;
  for (const QString& folder : folders) {
    if (QFileInfo(QDir(folder).filePath("wine64")).isFile()) return true;
  }
  return false;
}

}  // namespace

std::optional<Wine> FindWine() {
  const QString program = QStandardPaths::findExecutable("wine");
  if (program.isEmpty()) return std::nullopt;
  const QString real = QFileInfo(program).canonicalFilePath();
  QStringList folders = LoaderFolders(QFileInfo(program).absolutePath());
  if (!real.isEmpty()) folders += LoaderFolders(QFileInfo(real).absolutePath());
  folders.removeDuplicates();
  const QString target = real.isEmpty() ? program : real;
  return Wine{program, Has32BitLoader(target, folders) || !Has64BitLoader(target, folders)};
}

}  // namespace programs
