#include "mle/mle_highlight_colors.h"

#include <algorithm>
#include <cmath>

namespace pm {

namespace {

// Classes in the order of RexxClass; the first entry (plain) is unused.
constexpr HighlightColors kDarkSet = {0, 0x007a00, 0xa000a0, 0xa04800, 0x0000d0, 0x0064a0, 0xb00000, 0x007070, 0x505050};
constexpr HighlightColors kLightSet = {0, 0x80d080, 0xf0a0f0, 0xf0c070, 0x90b8ff, 0x80e0ff, 0xff9090, 0x70e0d0, 0xc0c0c0};

double Linear(long channel)
{
    const double value = static_cast<double>(channel) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(long rgb)
{
    return 0.2126 * Linear((rgb >> 16) & 0xff) + 0.7152 * Linear((rgb >> 8) & 0xff) + 0.0722 * Linear(rgb & 0xff);
}

// A step of the way from rgb to target (black or white).
long Toward(long rgb, long target, int step, int steps)
{
    long mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const long from = (rgb >> shift) & 0xff;
        const long to = (target >> shift) & 0xff;
        mixed |= (from + (to - from) * step / steps) << shift;
    }
    return mixed;
}

}  // namespace

double ContrastRatio(long rgb1, long rgb2)
{
    const double first = Luminance(rgb1);
    const double second = Luminance(rgb2);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

HighlightColors ChooseHighlightColors(long textRgb, long backRgb)
{
    // Black and white contrast equally with a luminance of about 0.18; above
    // it dark colours read better.
    const bool lightBackground = Luminance(backRgb) > 0.179;
    const HighlightColors& set = lightBackground ? kDarkSet : kLightSet;
    const long extreme = lightBackground ? 0x000000 : 0xffffff;
    HighlightColors colors = set;
    colors[kRexxPlain] = textRgb;
    constexpr int kSteps = 20;
    for (int style = kRexxPlain + 1; style < kRexxClassCount; ++style) {
        int step = 0;
        while (step < kSteps && ContrastRatio(Toward(set[style], extreme, step, kSteps), backRgb) < kMinimumContrast)
            ++step;
        colors[style] = Toward(set[style], extreme, step, kSteps);
    }
    return colors;
}

}  // namespace pm
