// The default colour table of the presentation space: what each colour index
// stands for when nothing has been loaded into the table.
#include "pm/gpi.h"

#include <array>

namespace {

struct ColorEntry {
    LONG index;
    LONG rgb;
};

constexpr std::array<ColorEntry, 18> kDefaultColorTable{{
    {CLR_WHITE, 0xffffff},
    {CLR_BLACK, 0x000000},
    {CLR_BACKGROUND, 0xffffff},
    {CLR_BLUE, 0x0000ff},
    {CLR_RED, 0xff0000},
    {CLR_PINK, 0xff00ff},
    {CLR_GREEN, 0x00ff00},
    {CLR_CYAN, 0x00ffff},
    {CLR_YELLOW, 0xffff00},
    {CLR_NEUTRAL, 0x000000},
    {CLR_DARKGRAY, 0x808080},
    {CLR_DARKBLUE, 0x000080},
    {CLR_DARKRED, 0x800000},
    {CLR_DARKPINK, 0x800080},
    {CLR_DARKGREEN, 0x008000},
    {CLR_DARKCYAN, 0x008080},
    {CLR_BROWN, 0x808000},
    {CLR_PALEGRAY, 0xcccccc},
}};

}  // namespace

LONG GpiQueryRGBColorOfIndex(LONG index)
{
    for (const ColorEntry& entry : kDefaultColorTable) {
        if (entry.index == index)
            return entry.rgb;
    }
    return CLR_ERROR;
}
