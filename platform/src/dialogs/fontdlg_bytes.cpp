// The font record's file layout, field by field, so that the settings file
// reads the same whatever the width of pointers in memory.
#include "files/byte_stream.h"

#include "pm/stddlg.h"

#include <cstring>

// FontDlgFromBytes reads the same fields in the same order and widths, so a change to one function
// needs the same change in the other, and it alters the layout of files already written.
void FontDlgToBytes(const FONTDLG& record, unsigned char (&bytes)[FONTDLG_FILE_SIZE])
{
    pm::ByteWriter w;
    w.u32(record.cbSize);
    w.u32(static_cast<ULONG>(record.hpsScreen));
    w.u32(static_cast<ULONG>(record.hpsPrinter));
    // Addresses mean nothing in a file, but their places are kept as zeros. With them, 24
    // four-byte values come before the FATTRS, which therefore starts at byte 96.
    for (int pointer = 0; pointer < 5; ++pointer) w.u32(0);  // title, preview, size list, procedure, family
    w.u32(static_cast<ULONG>(record.fxPointSize));
    w.u32(record.fl);
    w.u32(record.flFlags);
    w.u32(record.flType);
    w.u32(record.flTypeMask);
    w.u32(record.flStyle);
    w.u32(record.flStyleMask);
    w.u32(static_cast<ULONG>(record.clrFore));
    w.u32(static_cast<ULONG>(record.clrBack));
    w.u32(record.ulUser);
    w.u32(static_cast<ULONG>(record.lReturn));
    w.u32(static_cast<ULONG>(record.lSRC));
    w.u32(static_cast<ULONG>(record.lEmHeight));
    w.u32(static_cast<ULONG>(record.lXHeight));
    w.u32(static_cast<ULONG>(record.lExternalLeading));
    w.u32(static_cast<ULONG>(record.hMod));
    const FATTRS& f = record.fAttrs;
    w.u16(f.usRecordLength);
    w.u16(f.fsSelection);
    w.u32(static_cast<ULONG>(f.lMatch));
    // The whole array is written, whatever the length of the name, so the fields after it stay at
    // fixed offsets.
    w.bytes(f.szFacename, FACESIZE);
    w.u16(f.idRegistry);
    w.u16(f.usCodePage);
    w.u32(static_cast<ULONG>(f.lMaxBaselineExt));
    w.u32(static_cast<ULONG>(f.lAveCharWidth));
    w.u16(f.fsType);
    w.u16(f.fsFontUse);
    w.u16(static_cast<USHORT>(record.sNominalPointSize));
    w.u16(record.usWeight);
    w.u16(record.usWidth);
    // The cast keeps the bits of a negative position: -5 is stored as 65531, and the cast to SHORT
    // on reading gives -5 again.
    w.u16(static_cast<USHORT>(record.x));
    w.u16(static_cast<USHORT>(record.y));
    w.u16(record.usDlgId);
    w.u16(record.usFamilyBufLen);
    w.u16(record.usReserved);
    // Exactly FONTDLG_FILE_SIZE bytes are copied, so the fields written above must add up to at
    // least that many.
    std::memcpy(bytes, w.bytes().data(), FONTDLG_FILE_SIZE);
}

void FontDlgFromBytes(const unsigned char (&bytes)[FONTDLG_FILE_SIZE], FONTDLG& record)
{
    pm::ByteReader r(bytes, FONTDLG_FILE_SIZE);
    // Clearing the record first leaves its pointers null, because the loop below reads their five
    // places only to step over them.
    record = FONTDLG{};
    record.cbSize = r.u32();
    record.hpsScreen = r.u32();
    record.hpsPrinter = r.u32();
    for (int pointer = 0; pointer < 5; ++pointer) r.u32();
    record.fxPointSize = static_cast<FIXED>(r.u32());
    record.fl = r.u32();
    record.flFlags = r.u32();
    record.flType = r.u32();
    record.flTypeMask = r.u32();
    record.flStyle = r.u32();
    record.flStyleMask = r.u32();
    record.clrFore = static_cast<LONG>(r.u32());
    record.clrBack = static_cast<LONG>(r.u32());
    record.ulUser = r.u32();
    record.lReturn = static_cast<LONG>(r.u32());
    record.lSRC = static_cast<LONG>(r.u32());
    record.lEmHeight = static_cast<LONG>(r.u32());
    record.lXHeight = static_cast<LONG>(r.u32());
    record.lExternalLeading = static_cast<LONG>(r.u32());
    record.hMod = r.u32();
    FATTRS& f = record.fAttrs;
    f.usRecordLength = r.u16();
    f.fsSelection = r.u16();
    f.lMatch = static_cast<LONG>(r.u32());
    const std::vector<std::uint8_t> face = r.bytes(FACESIZE);
    std::memcpy(f.szFacename, face.data(), FACESIZE);
    f.szFacename[FACESIZE - 1] = '\0';  // a damaged file must not leave an unterminated name
    f.idRegistry = r.u16();
    f.usCodePage = r.u16();
    f.lMaxBaselineExt = static_cast<LONG>(r.u32());
    f.lAveCharWidth = static_cast<LONG>(r.u32());
    f.fsType = r.u16();
    f.fsFontUse = r.u16();
    record.sNominalPointSize = static_cast<SHORT>(r.u16());
    record.usWeight = r.u16();
    record.usWidth = r.u16();
    record.x = static_cast<SHORT>(r.u16());
    record.y = static_cast<SHORT>(r.u16());
    record.usDlgId = r.u16();
    // The length comes back without its buffer. WriteChoice trusts it as the capacity of
    // pszFamilyname, so whoever attaches a buffer must set the length to match.
    record.usFamilyBufLen = r.u16();
    record.usReserved = r.u16();
}
