// Font attribute records as the tests give them to fonts, dialogs and the
// edit control.
#pragma once

#include "pm/gpi.h"

#include <cstring>

// An outline font em pixels high and wide.
inline FATTRS OutlineFont(const char* face, LONG em, USHORT selection = 0)
{
    FATTRS attributes{};
    attributes.usRecordLength = sizeof(FATTRS);
    attributes.fsSelection = selection;
    std::strncpy(attributes.szFacename, face, FACESIZE - 1);
    attributes.lMaxBaselineExt = em;
    attributes.lAveCharWidth = em;
    attributes.fsFontUse = FATTR_FONTUSE_OUTLINE;
    return attributes;
}
