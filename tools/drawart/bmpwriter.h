// Writes 16-colour (4 bits per pixel) Windows 3 bitmaps. Qt reads this format
// but writes only 1, 8, 24 and 32 bits per pixel.
#pragma once

#include <QImage>
#include <QString>

namespace drawart {

// Every pixel is mapped to the nearest colour of Palette16(). Returns false if
// the file cannot be written.
bool WriteBmp4(const QImage& image, const QString& path);

}  // namespace drawart
