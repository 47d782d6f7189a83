// Draws a button face into a button of another size without blurring it: the
// bevelled border is stretched along its length (it is the same all along)
// and the middle, picture and label, keeps its pixels, with the face colour
// added around it or its empty margin trimmed. Only a button far smaller than
// the face gets the face scaled.
#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace bpmcc {

void DrawFaceImage(QPainter& painter, const QImage& face, const QRect& target);

}  // namespace bpmcc
