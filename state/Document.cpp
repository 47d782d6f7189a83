#include "state/Document.h"

#include "resources/ids.h"
#include "state/EditorState.h"

#include <cstring>

void SetFileName(PCSZ path)
{
    if (path == nullptr || std::strlen(path) >= sizeof fileName) {
        // A path that does not fit would name some other file; callers refuse
        // such paths before they get here.
        fileName[0] = '\0';
    } else if (path != fileName) {
        std::strcpy(fileName, path);
    }
    UpdateTitle();
}

void UpdateTitle()
{
    if (hwndFrame == 0) return;
    char title[256];
    std::size_t used = 0;
    auto append = [&](const char* text) {
        for (; *text != '\0' && used + 1 < sizeof title; ++text) title[used++] = *text;
        title[used] = '\0';
    };
    WinLoadString(hab, 0, STR_PROGRAM_TITLE, sizeof textBuffer, textBuffer);
    append(textBuffer);
    append(" - ");
    if (fileName[0] != '\0') {
        // The title shows the name in upper case; fileName keeps the case
        // that reaches the file, which matters on a case-sensitive system.
        // A path too long for the title loses its start, so that the file's
        // own name stays in sight; it is cut between characters, not inside
        // one.
        const char* shown = fileName;
        const std::size_t room = sizeof title - 1 - used;
        if (std::strlen(fileName) > room) {
            append("...");
            shown = fileName + std::strlen(fileName) - (room - 3);
            while ((static_cast<unsigned char>(*shown) & 0xc0) == 0x80) ++shown;
        }
        const std::size_t nameStart = used;
        append(shown);
        WinUpper(hab, 0, 0, title + nameStart);
    } else {
        WinLoadString(hab, 0, STR_UNTITLED, sizeof textBuffer, textBuffer);
        append(textBuffer);
    }
    WinSetWindowText(hwndFrame, title);
}
