// Little-endian numbers appended to a byte array, as BMP and ICO files store them.
#pragma once

#include <QByteArray>

namespace drawart {

inline void AppendU16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

inline void AppendU32(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

}  // namespace drawart
