/*
 * Packs several images into one icon file. IconEntry turns each image into a self-contained block,
 * and WriteIco writes the directory first, with the size and offset of each block, then the blocks
 * in the same order. All blocks are built beforehand because the directory needs their sizes.
 */
#include "icowriter.h"
#include "littleendian.h"

#include <QFile>

namespace drawart {
namespace {

// One entry: header, colour rows bottom up, then the transparency mask
// (1 = transparent), rows padded to 32 bits.
QByteArray IconEntry(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QByteArray out;
    AppendU32(out, 40);
    AppendU32(out, quint32(image.width()));
    AppendU32(out, quint32(image.height() * 2));  // colour rows and mask rows
    AppendU16(out, 1);
    AppendU16(out, 32);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.append(char(qBlue(pixel)));
            out.append(char(qGreen(pixel)));
            out.append(char(qRed(pixel)));
            out.append(char(qAlpha(pixel)));
        }
    }
    // One bit per pixel, rounded up to four bytes: width 48 needs 6 bytes and takes 8. The colour
    // rows need no padding, as each pixel is already four bytes.
    const int maskRowBytes = (image.width() + 31) / 32 * 4;
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < image.width(); ++x) {
            // Only fully transparent pixels are masked; partly transparent ones rely on their
            // alpha. Pixel 10 sets bit 0x20 of byte 1.
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

}  // namespace

bool WriteIco(const QList<QImage>& images, const QString& path)
{
    QList<QByteArray> entries;
    for (const QImage& image : images) {
        // The directory has one byte for each dimension. This returns before the file is opened,
        // so an existing file is left as it was.
        if (image.width() > 256 || image.height() > 256)
            return false;
        entries.append(IconEntry(image));
    }
    QByteArray out;
    AppendU16(out, 0);
    AppendU16(out, 1);  // icon, not cursor
    AppendU16(out, quint16(images.size()));
    // The first block follows the 6-byte header and the 16-byte directory entries: with four
    // images it starts at byte 70.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int index = 0; index < images.size(); ++index) {
        out.append(char(images[index].width() & 0xff));   // 256 is written as 0
        out.append(char(images[index].height() & 0xff));
        out.append('\0');  // no palette
        out.append('\0');
        AppendU16(out, 1);
        AppendU16(out, 32);
        AppendU32(out, quint32(entries[index].size()));
        AppendU32(out, offset);
        offset += quint32(entries[index].size());
    }
    for (const QByteArray& entry : entries)
        out.append(entry);

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}  // namespace drawart
