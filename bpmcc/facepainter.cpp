/*
 * Fits a face image into a button in one of three ways. Equal sizes are copied as they are, and a
 * target too small in either direction gets the whole face scaled. Otherwise the border is
 * assembled from corners and stretched edges, and the middle is then centred, unscaled, inside it.
 */
#include "facepainter.h"

#include <QPainter>

namespace bpmcc {
namespace {

// Outline and bevel lie within this many pixels of the face's edge.
constexpr int kBorder = 4;

// Each side must keep at least three quarters of the face's, so a 64 by 40 face needs 48 by 30 or
// more. There is no upper limit, as a larger target only gains margin. The last two tests leave at
// least one pixel between the borders.
bool FitsByTrimming(const QSize& face, const QSize& target)
{
    return target.width() * 4 >= face.width() * 3 && target.height() * 4 >= face.height() * 3 &&
           target.width() > 2 * kBorder && target.height() > 2 * kBorder;
}

void DrawBorder(QPainter& painter, const QImage& face, const QRect& target)
{
    const int sourceRight = face.width() - kBorder;
    const int sourceBottom = face.height() - kBorder;
    // QRect::right() is the last pixel inside, hence the + 1: a target 50 wide at column 0 has its
    // right border in columns 46 to 49.
    const int right = target.right() + 1 - kBorder;
    const int bottom = target.bottom() + 1 - kBorder;
    const int innerWidth = target.width() - 2 * kBorder;
    const int innerHeight = target.height() - 2 * kBorder;
    const int sourceInnerWidth = face.width() - 2 * kBorder;
    const int sourceInnerHeight = face.height() - 2 * kBorder;
    const int left = target.left();
    const int top = target.top();
    // Corners as they are.
    painter.drawImage(QPoint(left, top), face, QRect(0, 0, kBorder, kBorder));
    painter.drawImage(QPoint(right, top), face, QRect(sourceRight, 0, kBorder, kBorder));
    painter.drawImage(QPoint(left, bottom), face, QRect(0, sourceBottom, kBorder, kBorder));
    painter.drawImage(QPoint(right, bottom), face, QRect(sourceRight, sourceBottom, kBorder, kBorder));
    // Edges stretched along their length.
    painter.drawImage(QRect(left + kBorder, top, innerWidth, kBorder), face,
                      QRect(kBorder, 0, sourceInnerWidth, kBorder));
    painter.drawImage(QRect(left + kBorder, bottom, innerWidth, kBorder), face,
                      QRect(kBorder, sourceBottom, sourceInnerWidth, kBorder));
    painter.drawImage(QRect(left, top + kBorder, kBorder, innerHeight), face,
                      QRect(0, kBorder, kBorder, sourceInnerHeight));
    painter.drawImage(QRect(right, top + kBorder, kBorder, innerHeight), face,
                      QRect(sourceRight, kBorder, kBorder, sourceInnerHeight));
}

void DrawMiddle(QPainter& painter, const QImage& face, const QRect& target)
{
    const QRect inner = target.adjusted(kBorder, kBorder, -kBorder, -kBorder);
    const QRect sourceInner = face.rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // The pixel just inside the face's border supplies the fill colour, so a picture reaching into
    // that corner would colour the whole margin.
    painter.fillRect(inner, face.pixelColor(sourceInner.topLeft()));
    QRect placed(QPoint(0, 0), sourceInner.size());
    // With a 64-wide face and a 50-wide target, 56 middle columns meet room for 42, and seven are
    // lost on each side.
    placed.moveCenter(inner.center());
    painter.save();
    // Without the clip a middle larger than its room would paint over the border already drawn.
    painter.setClipRect(inner);
    painter.drawImage(placed.topLeft(), face, sourceInner);
    painter.restore();
}

}  // namespace

void DrawFaceImage(QPainter& painter, const QImage& face, const QRect& target)
{
    if (face.size() == target.size()) {
        painter.drawImage(target.topLeft(), face);
        return;
    }
    if (!FitsByTrimming(face.size(), target.size())) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Keeping the proportions can leave strips unpainted: a 64 by 40 face in a 32 by 32 target
        // becomes 32 by 20, with six free rows above and below.
        QSize size = face.size().scaled(target.size(), Qt::KeepAspectRatio);
        QRect scaled(QPoint(0, 0), size);
        scaled.moveCenter(target.center());
        painter.drawImage(scaled, face);
        painter.restore();
        return;
    }
    painter.save();
    // Smoothing would blur the bevel lines where the edges are stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    DrawBorder(painter, face, target);
    DrawMiddle(painter, face, target);
    painter.restore();
}

}  // namespace bpmcc
