// Basic types of the windowing API.
//
// Handles are 32-bit values, as the application's records and settings expect.
// Message parameters and results carry pointers, so they are pointer-sized on
// 64-bit Linux.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using APIRET = ULONG;
using PSZ = char*;
using PCSZ = const char*;
using PCH = char*;
using PCHAR = char*;
using PVOID = void*;
using PULONG = ULONG*;
using PLONG = LONG*;
using PUSHORT = USHORT*;

using LHANDLE = ULONG;
using HWND = LHANDLE;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HPS = LHANDLE;
using HMODULE = LHANDLE;
using HINI = LHANDLE;
using HPOINTER = LHANDLE;
using HACCEL = LHANDLE;
using HFILE = LHANDLE;
using PID = ULONG;
using TID = ULONG;
using HAPP = LHANDLE;

using MPARAM = void*;
using MRESULT = void*;
using IPT = LONG;
using PIPT = IPT*;
using COLOR = LONG;

using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

// BOOL is a plain 32-bit integer, so any non-zero value passes an if, but only 1 compares equal to
// TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr LHANDLE NULLHANDLE = 0;

// Sizes FILEDLG::szFullFile, so a path there has at most 259 bytes before its NUL; changing it
// changes that record's layout.
constexpr std::size_t CCHMAXPATH = 260;

struct POINTL {
    LONG x;
    LONG y;
};

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};

// Height comes before width and y before x, the reverse of WinSetWindowPos's arguments, so a
// positional initializer in x, y, cx, cy order would swap them.
struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};

// Packing and unpacking of message parameters.
inline MPARAM MPVOID = nullptr;

// Widens without sign extension: -1 passed as a ULONG becomes 0x00000000FFFFFFFF on 64-bit, and
// LONGFROMMP gives back the same 32 bits.
inline MPARAM MPFROMLONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l)); }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline MPARAM MPFROMHWND(HWND h) { return MPFROMLONG(h); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MPARAM MPFROM2SHORT(USHORT s1, USHORT s2)
{
    // s1 takes the low word and s2 the high one: (3, 2) gives 0x00020003. The cast before the
    // shift matters, since a USHORT promotes to signed int and 0x8000 << 16 does not fit there.
    return MPFROMLONG(static_cast<ULONG>(s1) | (static_cast<ULONG>(s2) << 16));
}
// Keeps only the low 32 bits, so a pointer must be read with PVOIDFROMMP instead.
inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp)); }
inline void* PVOIDFROMMP(MPARAM mp) { return mp; }
inline HWND HWNDFROMMP(MPARAM mp) { return LONGFROMMP(mp); }
// The halves come back unsigned: a packed -1 reads as 65535 until cast to SHORT.
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) & 0xffff); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) >> 16); }

inline MRESULT MRFROMLONG(ULONG l) { return MPFROMLONG(l); }
inline MRESULT MRFROMP(const void* p) { return const_cast<void*>(p); }
inline MRESULT MRFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MRESULT MRFROM2SHORT(USHORT s1, USHORT s2) { return MPFROM2SHORT(s1, s2); }
inline ULONG LONGFROMMR(MRESULT mr) { return LONGFROMMP(mr); }
inline void* PVOIDFROMMR(MRESULT mr) { return mr; }
inline USHORT SHORT1FROMMR(MRESULT mr) { return SHORT1FROMMP(mr); }
inline USHORT SHORT2FROMMR(MRESULT mr) { return SHORT2FROMMP(mr); }

inline USHORT LOUSHORT(ULONG l) { return static_cast<USHORT>(l & 0xffff); }
inline USHORT HIUSHORT(ULONG l) { return static_cast<USHORT>(l >> 16); }
// Inverse of LOUSHORT and HIUSHORT.
inline ULONG MAKELONG(USHORT lo, USHORT hi) { return static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16); }

// A resource id given where a name is expected: 0xFFFF in the high word.
inline PCSZ MAKEINTATOM(USHORT id)
{
    // The result is a number in pointer form, 0xFFFF0005 for id 5, and must not be dereferenced;
    // code taking such a name has to test for the 0xFFFF high word before reading it as a string.
    return reinterpret_cast<PCSZ>(static_cast<std::uintptr_t>(0xffff0000u | id));
}
