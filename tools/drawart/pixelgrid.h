// Small pictures drawn from rows of letters, one letter a pixel, so that each
// pixel of a 16-colour picture is chosen by hand where shapes would blur.
#pragma once

#include <QPainter>
#include <QPoint>
#include <QStringList>

namespace drawart {

// Letters: K black, r maroon, g dark green, o olive, n navy, p purple, t teal,
// s silver, G grey, R red, L lime, Y yellow, B blue, F fuchsia, A aqua,
// W white; any other letter leaves the pixel as it is.
void DrawPixelGrid(QPainter& painter, QPoint topLeft, const QStringList& rows);

}  // namespace drawart
