/*
 * Draws the pictures for the button faces, each placed by its top left corner. The detailed ones
 * are spelled out as rows of letters for DrawPixelGrid; the simpler ones are polygons or discs,
 * drawn after moving the painter's origin to that corner. None of the functions here turns
 * smoothing off, so the caller must do so first, as ButtonFace::Render does.
 */
#include "pictures.h"

#include "palette16.h"
#include "pixelgrid.h"

#include <QPolygon>

namespace drawart {
namespace {

// Fills a polygon and outlines it, both without smoothing, so that every edge
// pixel is a palette colour.
void DrawShape(QPainter& painter, const QPolygon& shape, PaletteIndex fill, PaletteIndex outline)
{
    // The outline runs through the corner points themselves, so a shape reaching from 0 to 17
    // covers 18 pixels.
    painter.setPen(PaletteColour(outline));
    painter.setBrush(PaletteColour(fill));
    painter.drawPolygon(shape);
}

// The centre counts from the painter's current origin, so the caller has to translate to the
// picture's corner first.
void DrawDisc(QPainter& painter, QPoint centre, int radius, PaletteIndex fill, PaletteIndex outline)
{
    painter.setPen(PaletteColour(outline));
    painter.setBrush(PaletteColour(fill));
    painter.drawEllipse(centre, radius, radius);
}

}  // namespace

// The door swings out towards the viewer, so its free edge looks taller
// than the hinged one; light falls through the doorway.
void DrawOpenDoor(QPainter& painter, QPoint topLeft)
{
    // The free edge in column 2 runs from row 0 to 17, while the door frame at the right begins
    // only at row 3. That difference gives the depth.
    DrawPixelGrid(painter, topLeft, {
        "..K...............",
        "..KKK.............",
        "..KrrKK...........",
        "..KRrrrKKKKKKKKKK.",
        "..KRrrrrKYYYYYYYK.",
        "..KRrrrrKYYYYYYYK.",
        "..KRrrrrKYYYYYYYK.",
        "..KRrrrrKYYYYYYYK.",
        "..KRYrrrKYYYYYYYK.",
        "..KRYrrrKYYYYYYYK.",
        "..KRrrrrKYYYYYYYK.",
        "..KRrrrrKYYYYYYYK.",
        "..KRrrrrKYYYYYYYK.",
        "..KRrrrrKoooooooK.",
        "..KRrrrrKoooooooK.",
        "..KRrrrrKoooooooK.",
        "..KRrKKKKoooooooK.",
        "..KKK...KKKKKKKKK.",
    });
}

void DrawColourDiscs(QPainter& painter, QPoint topLeft)
{
    // Restore brings back the origin as well as pen and brush. The caller goes on to draw the
    // label with this painter in image coordinates, and a translation left behind would shift it.
    painter.save();
    painter.translate(topLeft);
    // The centres are less than two radii apart, so the discs overlap and the order matters: red
    // ends up on top, blue at the bottom.
    DrawDisc(painter, QPoint(9, 12), 5, Blue, Navy);
    DrawDisc(painter, QPoint(12, 6), 5, Lime, DarkGreen);
    DrawDisc(painter, QPoint(6, 6), 5, Red, Maroon);
    painter.restore();
}

void DrawRunner(QPainter& painter, QPoint topLeft)
{
    DrawPixelGrid(painter, topLeft, {
        "...........nn.....",
        "..........nnnn....",
        "..........nnnn....",
        "...........nn.....",
        ".......nnnnn......",
        "......nnnnnnn.....",
        ".....nn.nnnn.nn...",
        "....nn..nnnn..nn..",
        "...nn...nnnn...n..",
        "........nnnn......",
        ".......nnnnn......",
        "......nn...nn.....",
        ".....nn.....nn....",
        "....nn.......nn...",
        "..nnn.........nn..",
        "..n............nn.",
        "...............nnn",
        "..................",
    });
}

void DrawEye(QPainter& painter, QPoint topLeft)
{
    // The eye is wider than it is high: it takes only rows 4 to 12 of the 18, but columns 1 to 16
    // at its widest.
    DrawPixelGrid(painter, topLeft, {
        "..................",
        "..................",
        "..................",
        "..................",
        "......KKKKKK......",
        "....KKWWBBBWKK....",
        "...KWWWBnnnBWWK...",
        "..KWWWBnKKWnBWWK..",
        ".KWWWWBnKKKnBWWWK.",
        "..KWWWBnKKKnBWWK..",
        "...KWWWBnnnBWWK...",
        "....KKWWBBBWKK....",
        "......KKKKKK......",
        "..................",
        "..................",
        "..................",
        "..................",
        "..................",
    });
}

void DrawDownArrow(QPainter& painter, QPoint topLeft)
{
    painter.save();
    painter.translate(topLeft);
    DrawShape(painter,
              QPolygon({QPoint(6, 0), QPoint(11, 0), QPoint(11, 8), QPoint(16, 8), QPoint(8, 17),
                        QPoint(9, 17), QPoint(1, 8), QPoint(6, 8)}),
              Yellow, Olive);
    painter.restore();
}

void DrawCheckMark(QPainter& painter, QPoint topLeft)
{
    painter.save();
    painter.translate(topLeft);
    // The points go once around the outline. The inner bend at (6, 10) lies six rows above the
    // outer one at (6, 16), which sets how heavy the stroke looks at the elbow.
    DrawShape(painter,
              QPolygon({QPoint(0, 9), QPoint(3, 6), QPoint(6, 10), QPoint(14, 1), QPoint(17, 4),
                        QPoint(6, 16)}),
              Lime, DarkGreen);
    painter.restore();
}

void DrawCross(QPainter& painter, QPoint topLeft)
{
    painter.save();
    painter.translate(topLeft);
    // The shape is symmetric about (9, 9). The four notches, such as (9, 6) and (12, 9), each lie
    // 3 pixels from that centre and set the thickness of the arms; move them together to keep the
    // cross even.
    DrawShape(painter,
              QPolygon({QPoint(1, 4), QPoint(4, 1), QPoint(9, 6), QPoint(14, 1), QPoint(17, 4),
                        QPoint(12, 9), QPoint(17, 14), QPoint(14, 17), QPoint(9, 12), QPoint(4, 17),
                        QPoint(1, 14), QPoint(6, 9)}),
              Red, Maroon);
    painter.restore();
}

void DrawQuestionMark(QPainter& painter, QPoint topLeft)
{
    // Row 12 is left empty to separate the hook, which ends in row 11, from the dot in rows 13 to
    // 16.
    DrawPixelGrid(painter, topLeft, {
        "......nnnnnn......",
        "....nnBBBBBBnn....",
        "...nBBBBnnBBBBn...",
        "...nBBBn..nBBBBn..",
        "...nnnn...nBBBBn..",
        "..........nBBBBn..",
        ".........nBBBBn...",
        "........nBBBBn....",
        ".......nBBBBn.....",
        ".......nBBBn......",
        ".......nBBBn......",
        "........nnn.......",
        "..................",
        "........nnn.......",
        ".......nBBBn......",
        ".......nBBBn......",
        "........nnn.......",
        "..................",
    });
}

}  // namespace drawart
