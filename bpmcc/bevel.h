// The library's 3-D look: light from the upper left, a white highlight, a mid
// grey shadow and a black outline, on a grey face.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace bpmcc {

inline const QColor kFaceColour{192, 192, 192};
inline const QColor kHighlightColour{255, 255, 255};
inline const QColor kShadowColour{128, 128, 128};
inline const QColor kOutlineColour{0, 0, 0};

// Light upper-left edges and dark lower-right ones, width pixels deep.
void DrawRaisedEdges(QPainter& painter, const QRect& rect, int width);
// The same edges with light and dark exchanged.
void DrawSunkenEdges(QPainter& painter, const QRect& rect, int width);
// A frame of every other pixel, as keyboard focus is marked.
void DrawDottedFrame(QPainter& painter, const QRect& rect, const QColor& colour);

}  // namespace bpmcc
