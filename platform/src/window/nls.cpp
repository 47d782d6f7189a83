// National language support: case conversion of the program's text, which is
// UTF-8.
#include "window/wm.h"

#include <QString>

#include <cstring>

namespace {

// The length of the UTF-8 sequence at text, or 0 when it is not one (a stray
// byte, an overlong form, a surrogate, a sequence cut short).
std::size_t SequenceLength(const unsigned char* text)
{
    const unsigned lead = text[0];
    if (lead < 0x80) return 1;
    std::size_t length;
    char32_t code;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xc0) != 0x80) return 0;
        code = (code << 6) | (text[i] & 0x3f);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

}  // namespace

ULONG WinUpper(HAB, ULONG idcp, ULONG, PSZ psz)
{
    if (!psz) return 0;
    // FIXME: code pages other than UTF-8 (1208) are converted as UTF-8 too.
    (void)idcp;
    auto* read = reinterpret_cast<unsigned char*>(psz);
    auto* write = read;
    while (*read != '\0') {
        const std::size_t length = SequenceLength(read);
        if (length == 0) {
            // Bytes that are not UTF-8 are kept as they are.
            *write++ = *read++;
        } else if (length == 1) {
            *write++ = (*read >= 'a' && *read <= 'z') ? static_cast<unsigned char>(*read - 'a' + 'A') : *read;
            ++read;
        } else {
            const QByteArray upper =
                QString::fromUtf8(reinterpret_cast<const char*>(read), static_cast<qsizetype>(length)).toUpper().toUtf8();
            // The string is converted in place, so it may not grow: the few
            // letters whose capital takes more bytes keep their case.
            if (static_cast<std::size_t>(upper.size()) <= length) {
                std::memcpy(write, upper.constData(), static_cast<std::size_t>(upper.size()));
                write += upper.size();
            } else {
                std::memmove(write, read, length);
                write += length;
            }
            read += length;
        }
    }
    *write = '\0';
    return static_cast<ULONG>(write - reinterpret_cast<unsigned char*>(psz));
}
