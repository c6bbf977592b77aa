/*
 * Converts between windows-1252 bytes and Qt's Unicode strings; the encoding is named outright, so
 * the result does not depend on the user's locale.
 */
#include "platform/ui/ansi_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ui {

QString FromAnsi(const std::string& text) {
  QStringDecoder decode("windows-1252");
  return decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

std::string ToAnsi(const QString& text) {
  QStringEncoder encode("windows-1252", QStringConverter::Flag::Default);
  const QByteArray bytes = encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace ui
