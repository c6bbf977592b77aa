#include "resources/artwork.h"

#include <QImageReader>

#include "resources/resources.h"

namespace resources {
namespace {

// Read by Qt's own reader of the named format: left to guess the format, Qt loads every
// image format plugin and asks each about the file first, which costs the start about
// 4 ms.
QImage Decode(const char* path, const char* format) {
  QImageReader reader(path, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace

QPixmap Picture() { return QPixmap::fromImage(Decode(kPicture, "bmp")); }

QIcon WindowIcon() { return QIcon(QPixmap::fromImage(Decode(kIcon, "png"))); }

}  // namespace resources
