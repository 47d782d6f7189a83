/*
 * Paints rows of letters as rectangles of one pixel, looking each letter up in a fixed table of
 * palette colours; a letter outside the table paints nothing.
 */
#include "pixelgrid.h"

#include "palette16.h"

#include <QHash>

namespace drawart {
namespace {

bool LetterColour(QChar letter, QColor& colour)
{
    // Case matters: 'g' is DarkGreen but 'G' is Grey.
    static const QHash<QChar, PaletteIndex> letters = {
        {'K', Black}, {'r', Maroon}, {'g', DarkGreen}, {'o', Olive}, {'n', Navy}, {'p', Purple},
        {'t', Teal},  {'s', Silver}, {'G', Grey},      {'R', Red},   {'L', Lime}, {'Y', Yellow},
        {'B', Blue},  {'F', Fuchsia}, {'A', Aqua},     {'W', White},
    };
    const auto found = letters.find(letter);
    if (found == letters.end())
        return false;
    colour = PaletteColour(found.value());
    return true;
}

}  // namespace

void DrawPixelGrid(QPainter& painter, QPoint topLeft, const QStringList& rows)
{
    for (int y = 0; y < rows.size(); ++y) {
        // Each row runs to its own length, so rows may differ in width.
        for (int x = 0; x < rows[y].size(); ++x) {
            QColor colour;
            if (LetterColour(rows[y][x], colour))
                painter.fillRect(topLeft.x() + x, topLeft.y() + y, 1, 1, colour);
        }
    }
}

}  // namespace drawart
