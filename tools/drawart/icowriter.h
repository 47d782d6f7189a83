// Writes an icon file holding several sizes of one picture. Qt's own icon
// writer stores one image per file.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace drawart {

// Each image is stored as a 32-bit device-independent bitmap with its AND mask,
// which every icon reader understands. Images must be at most 256 pixels wide.
bool WriteIco(const QList<QImage>& images, const QString& path);

}  // namespace drawart
