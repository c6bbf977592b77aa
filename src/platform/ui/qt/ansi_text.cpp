#include "platform/ui/qt/ansi_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ui::native {

QString FromAnsi(const std::string& text) {
  // Opening the converter costs more than converting a caption: one per thread.
  thread_local QStringDecoder decode("windows-1252", QStringConverter::Flag::Stateless);
  return decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

std::string ToAnsi(const QString& text) {
  QStringEncoder encode("windows-1252", QStringConverter::Flag::Default);
  const QByteArray bytes = encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace ui::native
