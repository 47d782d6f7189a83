// Bitmaps and icons: the image files a script names are embedded unchanged,
// so Qt's image readers decode them (BMP and PNG built in, ICO through the
// plugin that Qt's base package installs).
#include "resources/resources.h"

#include <QImage>

namespace pm::res {
namespace {

QImage DecodeImage(HMODULE hmod, ULONG type, ULONG id)
{
    std::optional<std::vector<BYTE>> raw = LoadRaw(hmod, type, id);
    QImage image;
    if (!raw) return image;
    if (!image.loadFromData(raw->data(), static_cast<int>(raw->size()))) {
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
