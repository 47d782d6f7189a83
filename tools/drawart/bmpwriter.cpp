/*
 * Builds a complete bitmap file in memory, then writes it in one go. PixelRows reduces the image
 * to palette indices, two per byte, and WriteBmp4 puts the headers and the colour table in front.
 * The table comes from the same Palette16 that the indices refer to, so the two agree.
 */
#include "bmpwriter.h"
#include "littleendian.h"

#include "palette16.h"

#include <QFile>

namespace drawart {
namespace {

int RowBytes(int width)
{
    // Two pixels share a byte, and rows are padded to four bytes: width 9 needs 5 bytes and takes
    // 8.
    return ((width + 1) / 2 + 3) / 4 * 4;
}

QByteArray PixelRows(const QImage& image)
{
    QByteArray rows;
    const int rowBytes = RowBytes(image.width());
    // Bitmap rows run from the bottom of the picture up.
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const int index = NearestPaletteIndex(image.pixel(x, y));
            // The left pixel of a pair goes into the high half: indices 9 and 4 give 0x94. The OR
            // relies on the row starting as zeros.
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        rows.append(row);
    }
    return rows;
}

}  // namespace

bool WriteBmp4(const QImage& image, const QString& path)
{
    constexpr quint32 fileHeaderSize = 14;
    constexpr quint32 infoHeaderSize = 40;
    constexpr quint32 paletteSize = 16 * 4;
    const QByteArray pixels = PixelRows(image);

    QByteArray out;
    out.append("BM");
    AppendU32(out, fileHeaderSize + infoHeaderSize + paletteSize + quint32(pixels.size()));
    AppendU32(out, 0);
    // Pixel data starts at byte 14 + 40 + 64 = 118.
    AppendU32(out, fileHeaderSize + infoHeaderSize + paletteSize);
    AppendU32(out, infoHeaderSize);
    AppendU32(out, quint32(image.width()));
    AppendU32(out, quint32(image.height()));
    AppendU16(out, 1);   // planes
    AppendU16(out, 4);   // bits per pixel
    AppendU32(out, 0);   // no compression
    AppendU32(out, quint32(pixels.size()));
    AppendU32(out, 3780);  // 96 dots per inch
    AppendU32(out, 3780);
    AppendU32(out, 16);  // colours used
    AppendU32(out, 0);   // all colours are important
    for (QRgb colour : Palette16()) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append('\0');
    }
    out.append(pixels);

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}  // namespace drawart
