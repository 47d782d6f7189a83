// Bitmaps and icons: the image files a script names are embedded unchanged,
// so Qt's image readers decode them (BMP and PNG built in, ICO through the
// plugin that Qt's base package installs).
#include "resources/resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace pm::res {
namespace {

// The format read from the file's first bytes. Told the format and told not
// to guess, Qt goes to its reader at once (BMP and PNG are built in, ICO is a
// plugin); when it may guess, it loads every image plugin it has to ask each
// of them first, which costs the program's start-up more than the images.
const char* FormatOfImage(const std::vector<BYTE>& raw)
{
    const auto startsWith = [&raw](const char* magic, std::size_t length) {
        return raw.size() >= length && std::memcmp(raw.data(), magic, length) == 0;
    };
    if (startsWith("BM", 2))
        return "BMP";
    if (startsWith("\x89PNG\r\n\x1a\n", 8))
        return "PNG";
    if (startsWith("\0\0\1\0", 4))
        return "ICO";
    if (startsWith("\0\0\2\0", 4))
        return "CUR";
    return nullptr;
}

QImage DecodeImage(HMODULE hmod, ULONG type, ULONG id)
{
    std::optional<std::vector<BYTE>> raw = LoadRaw(hmod, type, id);
    QImage image;
    if (!raw) return image;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(raw->data()),
                                               static_cast<qsizetype>(raw->size()));
    QBuffer device(&bytes);
    QImageReader reader(&device);
    if (const char* format = FormatOfImage(*raw)) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
    if (!reader.read(&image)) {
        qWarning("resources: image %u (type %u) of module %u cannot be decoded", unsigned(id), unsigned(type),
                 unsigned(hmod));
    }
    return image;
}

}  // namespace

QImage LoadBitmap(HMODULE hmod, ULONG id)
{
    return DecodeImage(hmod, RT_BITMAP, id);
}

QImage LoadIcon(HMODULE hmod, ULONG id)
{
    return DecodeImage(hmod, RT_POINTER, id);
}

}  // namespace pm::res
