// Resources: the menus, accelerator tables, dialog templates, string and
// message tables, help tables, bitmaps and icons that a module carries.
//
// The resource compiler (tools/pmrc) turns a resource script into a C++
// source that holds one blob and registers it, while the module that links
// it is being loaded, with RegisterModuleResources. The registry keys each
// blob by the real path of the file it lives in (dladdr), so the program's
// own resources are found for module handle 0 (through /proc/self/exe) and a
// library's under the handle that DosLoadModule gave it (through the module
// table's path for that handle).
//
// Blob layout, all numbers little-endian:
//
//   blob      := "PMRS" u16:version(1) u16:0 u32:count entry*count
//   entry     := u16:type u16:id u32:length byte*length
//   text      := u16:length byte*length            (no NUL)
//
// The bytes of an entry, by type:
//
//   RT_STRING, RT_MESSAGE   the text of one string, no NUL; one entry per id
//   RT_MENU                 menu := u16:count item*count
//                           item := u16:style u16:attribute u16:id text
//                                   [menu, when style has MIS_SUBMENU]
//   RT_ACCELTABLE           u16:count u16:codepage (u16:fs u16:key u16:cmd)*count
//   RT_DIALOG               u16:codepage dlgitem
//                           dlgitem := text:class text:text u16:id
//                                      i16:x i16:y i16:cx i16:cy
//                                      u32:style u32:frameflags
//                                      u16:count (u32:ppid u16:length byte*length)*count
//                                      u16:length byte*length        (control data)
//                                      u16:count dlgitem*count       (children)
//   RT_POINTER, RT_BITMAP   the image file (BMP, PNG, ICO) as it was given
//   RT_HELPTABLE            (u16:window u32:0xFFFF0000|subtable u16:extpanel)* u16:0
//   RT_HELPSUBTABLE         u16:wordsperitem (u16*wordsperitem)* u16:0
//
// A dialog item's class is text: "#N" for the predefined class whose atom is
// N (WC_STATIC is "#5"), the registered name otherwise ("BorBtn").
#pragma once

#include "pm/win.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;  // LoadBitmap and LoadIcon callers include <QImage>

namespace pm::res {

// ---------------------------------------------------------------- blob format
inline constexpr char kBlobMagic[4] = {'P', 'M', 'R', 'S'};
constexpr std::uint16_t kBlobVersion = 1;
constexpr std::size_t kBlobHeaderSize = 12;
constexpr std::size_t kEntryHeaderSize = 8;
// A help table names its subtable as a resource id: 0xFFFF in the high word.
constexpr std::uint32_t kHelpSubtableMark = 0xFFFF0000u;

// ---------------------------------------------------------------- registration
// Called by the code the resource compiler generates, once per blob, while the
// module that holds it is being loaded and unloaded. The blob is not copied: it
// must stay where it is until it is unregistered.
void RegisterModuleResources(const unsigned char* blob, std::size_t size);
void UnregisterModuleResources(const unsigned char* blob);

// Registers a blob under an explicit module path (which need not be a file
// that is loaded). Returns false, with a warning, for a malformed blob.
bool RegisterResourcesForPath(const std::string& modulePath, const unsigned char* blob, std::size_t size);

// The real path under which hmod's resources are registered: the executable's
// for 0, the module table's otherwise; empty when hmod is unknown. (Control
// libraries see this and LoadBitmap through pmkit/controlkit.h.)
std::string ModuleKey(HMODULE hmod);

// For tests: makes module 0 stand for the given key instead of the
// executable, so a test sees only the blobs it registers under that key and
// not those the test program links. An empty key restores the executable.
void SetProgramModuleKeyForTests(const std::string& key);

// ---------------------------------------------------------------- lookup
// The bytes of one resource, or nullopt when the module has none of that type
// and id.
std::optional<std::vector<BYTE>> LoadRaw(HMODULE hmod, ULONG type, ULONG id);

std::optional<std::string> LoadString(HMODULE hmod, ULONG id);
std::optional<std::string> LoadMessage(HMODULE hmod, ULONG id);

struct MenuItem {
    USHORT style = 0;      // MIS_*; MIS_SUBMENU when submenu holds the pull-down
    USHORT attribute = 0;  // MIA_*
    USHORT id = 0;         // separators have 0xFFFF
    std::string text;      // as written: "~" before the mnemonic, "\t" before the key hint
    std::vector<MenuItem> submenu;
};
std::optional<std::vector<MenuItem>> LoadMenu(HMODULE hmod, ULONG id);

struct AccelEntry {
    USHORT fs = 0;  // AF_*
    USHORT key = 0;
    USHORT cmd = 0;
};
struct AccelTable {
    USHORT codepage = 0;
    std::vector<AccelEntry> entries;  // in table order
};
std::optional<AccelTable> LoadAccelTable(HMODULE hmod, ULONG id);

struct PresParam {
    ULONG id = 0;  // PP_*
    std::vector<BYTE> value;
};

struct DialogItem {
    std::string className;  // "#N" for predefined class atom N, else the class name
    std::string text;
    USHORT id = 0;
    SHORT x = 0;  // dialog units, from the lower left of the parent
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    ULONG style = 0;
    ULONG frameFlags = 0;  // FCF_* of a frame item, else 0
    std::vector<PresParam> presParams;
    std::vector<BYTE> controlData;
    std::vector<DialogItem> children;

    // The class as WinCreateWindow takes it: MAKEINTATOM(N) for "#N", else
    // className's characters (valid while the item lives).
    PCSZ ClassParameter() const;
    // A four-byte presentation parameter (a colour) as a number.
    std::optional<ULONG> PresParamULong(ULONG ppId) const;
};
struct DialogTemplate {
    USHORT codepage = 0;
    DialogItem frame;  // the dialog window; its children are the controls
};
std::optional<DialogTemplate> LoadDialog(HMODULE hmod, ULONG id);

// Bitmaps (RT_BITMAP) and icons (RT_POINTER) decoded from the embedded file;
// a null image when the resource is missing or cannot be decoded.
QImage LoadBitmap(HMODULE hmod, ULONG id);
QImage LoadIcon(HMODULE hmod, ULONG id);

}  // namespace pm::res
