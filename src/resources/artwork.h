#pragma once

#include <QIcon>
#include <QPixmap>

// The picture and the window icon, decoded from the Qt resources.
namespace resources {

QPixmap Picture();
QIcon WindowIcon();

}  // namespace resources
