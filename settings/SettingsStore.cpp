#include "settings/SettingsStore.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/profile.h"

#include <cstring>

HINI settingsProfile = 0;

namespace {

// How a value is kept in the file: binary values as raw little-endian bytes
// of exactly the width given, texts as NUL-terminated strings.
enum class Kind { Long, Short, Text, FontRecord, Placement };

// When SaveSettings writes a value; what the first two decide is worked out
// by AppearanceIsSaved and PlacementIsSaved.
enum class SavedWhen { Always, WithAppearance, WithPlacement };

// One key of the settings file. `missing` is the value a key that is absent
// or unreadable takes; before the file is read (or when it cannot be), the
// variables keep the initial values that EditorState gives them.
struct Setting {
    ULONG application;  // string id
    ULONG key;          // string id
    Kind kind;
    void* variable;
    ULONG width;        // bytes in the file; for texts, the buffer's size
    LONG missing;
    SavedWhen savedWhen;
};

// Every setting, in the order SaveSettings writes them.
const Setting settings[] = {
    {STR_APP_QUILLET, STR_KEY_BACKGROUND_COLOR, Kind::Long, &backColor, 4, defaultBackColor, SavedWhen::WithAppearance},
    {STR_APP_QUILLET, STR_KEY_FOREGROUND_COLOR, Kind::Long, &foreColor, 4, defaultForeColor, SavedWhen::WithAppearance},
    {STR_APP_QUILLET, STR_KEY_FONT_DATA, Kind::FontRecord, &fontData, FONTDLG_FILE_SIZE, 0, SavedWhen::WithAppearance},
    {STR_APP_QUILLET, STR_KEY_SYNTAX_HIGHLIGHTING, Kind::Long, &syntaxHighlighting, 4, 0, SavedWhen::WithAppearance},
    {STR_APP_QUILLET, STR_KEY_LINE_NUMBERS, Kind::Long, &lineNumbers, 4, 0, SavedWhen::WithAppearance},
    {STR_APP_QUILLET, STR_KEY_WINDOW_SIZE, Kind::Placement, windowRect, 16, 0, SavedWhen::WithPlacement},
    {STR_APP_QUILLET, STR_KEY_SAVE_SETTINGS, Kind::Short, &saveSettingsMode, 2, 1, SavedWhen::Always},
    {STR_APP_QUILLET, STR_KEY_SAVE_FONT, Kind::Long, &saveFontInfo, 4, 1, SavedWhen::Always},
    {STR_APP_QUILLET, STR_KEY_SAVE_WINDOW, Kind::Long, &saveWindowSize, 4, 1, SavedWhen::Always},
    {STR_APP_SEARCH, STR_KEY_SEARCH_TEXT, Kind::Text, searchText, sizeof searchText, 0, SavedWhen::Always},
    {STR_APP_SEARCH, STR_KEY_CASE_SENSITIVE, Kind::Long, &caseSensitive, 4, 1, SavedWhen::Always},
    {STR_APP_SEARCH, STR_KEY_PROMPT_ON_REPLACE, Kind::Long, &promptOnReplace, 4, 0, SavedWhen::Always},
    {STR_APP_SEARCH, STR_KEY_CHANGE_ALL, Kind::Long, &changeAll, 4, 0, SavedWhen::Always},
    {STR_APP_SEARCH, STR_KEY_DIRECTION, Kind::Long, &searchForward, 4, 1, SavedWhen::Always},
    {STR_APP_SEARCH, STR_KEY_SCOPE, Kind::Long, &searchFromCursor, 4, 1, SavedWhen::Always},
    {STR_APP_RUN_OPTIONS, STR_KEY_SHELL_OPTION, Kind::Long, &exitShell, 4, 1, SavedWhen::Always},
    {STR_APP_RUN_OPTIONS, STR_KEY_RUN_ARGUMENTS, Kind::Text, runArguments, sizeof runArguments, 0, SavedWhen::Always},
    {STR_APP_RUN_OPTIONS, STR_KEY_START_AS_PM, Kind::Long, &startAsPM, 4, 0, SavedWhen::Always},
};

struct Name {
    explicit Name(ULONG id) { WinLoadString(hab, 0, id, sizeof text, text); }
    operator PCSZ() const { return text; }
    char text[256] = "";
};

ULONG Le32(const unsigned char* b)
{
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<ULONG>(b[3]) << 24;
}

void PutLe32(unsigned char* b, ULONG value)
{
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Colours and font are saved in mode 1 (all), and in any other non-zero mode
// when the user ticked "Font Information".
bool AppearanceIsSaved()
{
    return saveSettingsMode != 0 && (saveFontInfo != 0 || saveSettingsMode == 1);
}

// The placement is saved like the appearance, with "Window size" as its
// tick, and only while the window shows: a hidden window has no placement
// worth keeping.
bool PlacementIsSaved()
{
    return saveSettingsMode != 0 && WinIsWindowVisible(hwndClient) && (saveWindowSize != 0 || saveSettingsMode == 1);
}

bool IsSaved(const Setting& setting)
{
    switch (setting.savedWhen) {
    case SavedWhen::WithAppearance: return AppearanceIsSaved();
    case SavedWhen::WithPlacement: return PlacementIsSaved();
    case SavedWhen::Always: break;
    }
    return true;
}

// A binary value counts only when it is stored with exactly the width the
// program writes; anything else takes the value for a missing key.
void Load(const Setting& setting)
{
    Name application(setting.application);
    Name key(setting.key);
    if (setting.kind == Kind::Text) {
        PrfQueryProfileString(settingsProfile, application, key, nullptr, static_cast<char*>(setting.variable),
                              setting.width);
        return;
    }
    unsigned char bytes[FONTDLG_FILE_SIZE];
    ULONG size = setting.width;
    const bool stored = PrfQueryProfileData(settingsProfile, application, key, bytes, &size) && size == setting.width;
    switch (setting.kind) {
    case Kind::Long:
        *static_cast<ULONG*>(setting.variable) = stored ? Le32(bytes) : static_cast<ULONG>(setting.missing);
        break;
    case Kind::Short:
        *static_cast<SHORT*>(setting.variable) =
            static_cast<SHORT>(stored ? bytes[0] | bytes[1] << 8 : setting.missing);
        break;
    case Kind::FontRecord:
        if (stored)
            FontDlgFromBytes(reinterpret_cast<const unsigned char(&)[FONTDLG_FILE_SIZE]>(bytes), fontData);
        else
            fontData = FONTDLG{};
        break;
    case Kind::Placement:
        for (int i = 0; i < 4; ++i) windowRect[i] = stored ? static_cast<LONG>(Le32(bytes + 4 * i)) : 0;
        break;
    case Kind::Text:
        break;
    }
}

// The frame's placement as the file keeps it: the lower-left corner on the
// desktop, then the size.
void ReadPlacementFromFrame()
{
    RECTL frame;
    WinQueryWindowRect(::hwndFrame, &frame);
    POINTL corner{frame.xLeft, frame.yBottom};
    WinMapWindowPoints(::hwndFrame, HWND_DESKTOP, &corner, 1);
    windowRect[0] = corner.x;
    windowRect[1] = corner.y;
    windowRect[2] = frame.xRight;
    windowRect[3] = frame.yTop;
}

void Save(const Setting& setting)
{
    Name application(setting.application);
    Name key(setting.key);
    unsigned char bytes[FONTDLG_FILE_SIZE];
    switch (setting.kind) {
    case Kind::Text:
        PrfWriteProfileString(settingsProfile, application, key, static_cast<const char*>(setting.variable));
        return;
    case Kind::Long:
        PutLe32(bytes, *static_cast<const ULONG*>(setting.variable));
        break;
    case Kind::Short: {
        const USHORT value = static_cast<USHORT>(*static_cast<const SHORT*>(setting.variable));
        bytes[0] = static_cast<unsigned char>(value);
        bytes[1] = static_cast<unsigned char>(value >> 8);
        break;
    }
    case Kind::FontRecord:
        FontDlgToBytes(fontData, reinterpret_cast<unsigned char(&)[FONTDLG_FILE_SIZE]>(bytes));
        break;
    case Kind::Placement:
        ReadPlacementFromFrame();
        for (int i = 0; i < 4; ++i) PutLe32(bytes + 4 * i, static_cast<ULONG>(windowRect[i]));
        break;
    }
    PrfWriteProfileData(settingsProfile, application, key, bytes, setting.width);
}

}  // namespace

BOOL LoadSettings()
{
    beepEnabled = static_cast<ULONG>(PrfQueryProfileInt(HINI_USERPROFILE, "PM_ControlPanel", "Beep", 0));

    PrfQueryProfileString(HINI_USERPROFILE, "Quillet", "Directory", nullptr, iniDirectory, sizeof iniDirectory);
    if (iniDirectory[0] == '\0') {
        ShowTableMessage(hwndClient, MSG_CANNOT_LOAD_STRING);
        return FALSE;
    }

    char fileNameText[20];
    if (WinLoadString(hab, 0, STR_SETTINGS_FILE, sizeof fileNameText, fileNameText) == 0) {
        ShowTableMessage(hwndClient, MSG_CANNOT_LOAD_STRING);
        return FALSE;
    }
    // A directory too long for the path buffer is refused rather than cut:
    // a cut path would name some other file.
    if (std::strlen(iniDirectory) + 1 + std::strlen(fileNameText) >= sizeof iniPath) {
        ShowTableMessage(hwndClient, MSG_SETTINGS_OPEN_FAILED);
        return FALSE;
    }
    std::strcpy(iniPath, iniDirectory);
    std::strcat(iniPath, "\\");
    std::strcat(iniPath, fileNameText);

    settingsProfile = PrfOpenProfile(hab, iniPath);
    if (settingsProfile == 0) {
        ShowTableMessage(hwndClient, MSG_SETTINGS_OPEN_FAILED);
        return FALSE;
    }

    for (const Setting& setting : settings) Load(setting);

    PrfCloseProfile(settingsProfile);
    settingsProfile = 0;
    return TRUE;
}

BOOL SaveSettings()
{
    settingsProfile = iniPath[0] != '\0' ? PrfOpenProfile(hab, iniPath) : 0;
    if (settingsProfile == 0) {
        ShowTableMessage(hwndClient, MSG_SETTINGS_OPEN_FAILED);
        return FALSE;
    }

    for (const Setting& setting : settings)
        if (IsSaved(setting)) Save(setting);

    // The close reports any write above that did not reach the disk (a full
    // disk), so the user hears of it once.
    const BOOL written = PrfCloseProfile(settingsProfile);
    settingsProfile = 0;
    if (!written) {
        ShowTableMessage(hwndClient, MSG_SETTINGS_OPEN_FAILED);
        return FALSE;
    }
    return TRUE;
}
