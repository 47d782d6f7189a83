#include "settings/SettingsStore.h"

#include "framework/MessageBoxes.h"
#include "state/EditorState.h"

#include "pm/profile.h"

#include <cstring>

HINI settingsProfile = 0;

namespace {

// Application and key names live in the string table and are loaded right
// before each use.
enum NameId : ULONG {
    appQuillet = 41,
    iniFileName = 42,
    keyBackColor = 43,
    keyForeColor = 44,
    keyFontData = 45,
    keyWindowSize = 46,
    keySaveSettings = 47,
    keySaveFont = 48,
    keySaveWindow = 49,
    appRunOptions = 51,
    keyShellOption = 52,
    keyRunArguments = 53,
    appSearch = 56,
    keySearchText = 57,
    keyCaseSensitive = 58,
    keyPromptOnReplace = 59,
    keyChangeAll = 60,
    keyDirection = 61,
    keyScope = 62,
    keyStartAsPM = 63,
};

struct Name {
    explicit Name(ULONG id) { WinLoadString(hab, 0, id, sizeof text, text); }
    operator PCSZ() const { return text; }
    char text[256] = "";
};

// Binary values are stored little-endian, whatever the machine.
ULONG Le32(const unsigned char* b)
{
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<ULONG>(b[3]) << 24;
}

void PutLe32(unsigned char* b, ULONG value)
{
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A binary value counts only when it is stored with exactly the width the
// program writes; anything else takes the default.
bool ReadBinary(PCSZ app, ULONG key, void* value, ULONG width)
{
    ULONG size = width;
    return PrfQueryProfileData(settingsProfile, app, Name(key), value, &size) && size == width;
}

ULONG ReadULong(PCSZ app, ULONG key, ULONG missing)
{
    unsigned char bytes[4];
    return ReadBinary(app, key, bytes, sizeof bytes) ? Le32(bytes) : missing;
}

void WriteULong(PCSZ app, ULONG key, ULONG value)
{
    unsigned char bytes[4];
    PutLe32(bytes, value);
    PrfWriteProfileData(settingsProfile, app, Name(key), bytes, sizeof bytes);
}

void ReadString(PCSZ app, ULONG key, char* buffer, ULONG size)
{
    PrfQueryProfileString(settingsProfile, app, Name(key), nullptr, buffer, size);
}

bool ModeRuleA()
{
    return saveSettingsMode != 0 && (saveFontInfo != 0 || saveSettingsMode == 1);
}

bool ModeRuleB()
{
    return saveSettingsMode != 0 && WinIsWindowVisible(hwndClient) && (saveWindowSize != 0 || saveSettingsMode == 1);
}

}  // namespace

BOOL LoadSettings()
{
    beepEnabled = static_cast<ULONG>(PrfQueryProfileInt(HINI_USERPROFILE, "PM_ControlPanel", "Beep", 0));

    PrfQueryProfileString(HINI_USERPROFILE, "Quillet", "Directory", nullptr, iniDirectory, sizeof iniDirectory);
    if (iniDirectory[0] == '\0') {
        ShowTableMessage(hwndClient, 3);
        return FALSE;
    }

    char fileNameText[20];
    if (WinLoadString(hab, 0, iniFileName, sizeof fileNameText, fileNameText) == 0) {
        ShowTableMessage(hwndClient, 3);
        return FALSE;
    }
    // A directory too long for the path buffer is refused rather than cut:
    // a cut path would name some other file.
    if (std::strlen(iniDirectory) + 1 + std::strlen(fileNameText) >= sizeof iniPath) {
        ShowTableMessage(hwndClient, 14);
        return FALSE;
    }
    std::strcpy(iniPath, iniDirectory);
    std::strcat(iniPath, "\\");
    std::strcat(iniPath, fileNameText);

    settingsProfile = PrfOpenProfile(hab, iniPath);
    if (settingsProfile == 0) {
        ShowTableMessage(hwndClient, 14);
        return FALSE;
    }

    Name quillet(appQuillet);
    backColor = static_cast<LONG>(ReadULong(quillet, keyBackColor, static_cast<ULONG>(defaultBackColor)));
    foreColor = static_cast<LONG>(ReadULong(quillet, keyForeColor, static_cast<ULONG>(defaultForeColor)));
    unsigned char fontBytes[FONTDLG_FILE_SIZE];
    if (ReadBinary(quillet, keyFontData, fontBytes, sizeof fontBytes))
        FontDlgFromBytes(fontBytes, fontData);
    else
        fontData = FONTDLG{};
    unsigned char modeBytes[2];
    saveSettingsMode = ReadBinary(quillet, keySaveSettings, modeBytes, sizeof modeBytes)
                           ? static_cast<SHORT>(modeBytes[0] | modeBytes[1] << 8)
                           : 1;
    saveFontInfo = ReadULong(quillet, keySaveFont, 1);
    saveWindowSize = ReadULong(quillet, keySaveWindow, 1);
    unsigned char rectBytes[16];
    if (ReadBinary(quillet, keyWindowSize, rectBytes, sizeof rectBytes)) {
        for (int i = 0; i < 4; ++i) windowRect[i] = static_cast<LONG>(Le32(rectBytes + 4 * i));
    } else {
        std::memset(windowRect, 0, sizeof windowRect);
    }

    Name search(appSearch);
    ReadString(search, keySearchText, searchText, sizeof searchText);
    caseSensitive = ReadULong(search, keyCaseSensitive, 1);
    promptOnReplace = ReadULong(search, keyPromptOnReplace, 0);
    changeAll = ReadULong(search, keyChangeAll, 0);
    searchForward = ReadULong(search, keyDirection, 1);
    searchFromCursor = ReadULong(search, keyScope, 1);

    Name run(appRunOptions);
    exitShell = ReadULong(run, keyShellOption, 1);
    startAsPM = ReadULong(run, keyStartAsPM, 0);
    ReadString(run, keyRunArguments, runArguments, sizeof runArguments);

    PrfCloseProfile(settingsProfile);
    settingsProfile = 0;
    return TRUE;
}

BOOL SaveSettings()
{
    settingsProfile = iniPath[0] != '\0' ? PrfOpenProfile(hab, iniPath) : 0;
    if (settingsProfile == 0) {
        ShowTableMessage(hwndClient, 14);
        return FALSE;
    }

    Name quillet(appQuillet);
    if (ModeRuleA()) {
        WriteULong(quillet, keyBackColor, static_cast<ULONG>(backColor));
        WriteULong(quillet, keyForeColor, static_cast<ULONG>(foreColor));
        unsigned char fontBytes[FONTDLG_FILE_SIZE];
        FontDlgToBytes(fontData, fontBytes);
        PrfWriteProfileData(settingsProfile, quillet, Name(keyFontData), fontBytes, sizeof fontBytes);
    }
    if (ModeRuleB()) {
        RECTL frame;
        WinQueryWindowRect(::hwndFrame, &frame);
        POINTL corner{frame.xLeft, frame.yBottom};
        WinMapWindowPoints(::hwndFrame, HWND_DESKTOP, &corner, 1);
        windowRect[0] = corner.x;
        windowRect[1] = corner.y;
        windowRect[2] = frame.xRight;
        windowRect[3] = frame.yTop;
        unsigned char rectBytes[16];
        for (int i = 0; i < 4; ++i) PutLe32(rectBytes + 4 * i, static_cast<ULONG>(windowRect[i]));
        PrfWriteProfileData(settingsProfile, quillet, Name(keyWindowSize), rectBytes, sizeof rectBytes);
    }
    const USHORT mode = static_cast<USHORT>(saveSettingsMode);
    const unsigned char modeBytes[2] = {static_cast<unsigned char>(mode), static_cast<unsigned char>(mode >> 8)};
    PrfWriteProfileData(settingsProfile, quillet, Name(keySaveSettings), modeBytes, sizeof modeBytes);
    WriteULong(quillet, keySaveFont, saveFontInfo);
    WriteULong(quillet, keySaveWindow, saveWindowSize);

    Name search(appSearch);
    PrfWriteProfileString(settingsProfile, search, Name(keySearchText), searchText);
    WriteULong(search, keyCaseSensitive, caseSensitive);
    WriteULong(search, keyPromptOnReplace, promptOnReplace);
    WriteULong(search, keyChangeAll, changeAll);
    WriteULong(search, keyDirection, searchForward);
    WriteULong(search, keyScope, searchFromCursor);

    Name run(appRunOptions);
    WriteULong(run, keyShellOption, exitShell);
    PrfWriteProfileString(settingsProfile, run, Name(keyRunArguments), runArguments);
    WriteULong(run, keyStartAsPM, startAsPM);

    // The close reports any write above that did not reach the disk (a full
    // disk), so the user hears of it once.
    const BOOL written = PrfCloseProfile(settingsProfile);
    settingsProfile = 0;
    if (!written) {
        ShowTableMessage(hwndClient, 14);
        return FALSE;
    }
    return TRUE;
}
