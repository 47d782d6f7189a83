// WinDrawText: one line of text in a rectangle, in the presentation space's
// font, with PM's alignment and emphasis flags.
#include "graphics/paint.h"

#include "pmkit/controlkit.h"

#include "pm/win.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <cstring>

namespace pm {

namespace {

struct Line {
    QString text;
    LONG bytes = 0;  // how many of the caller's bytes it holds
};

// With DT_WORDBREAK only the words that fit the width make the line; a
// first word too long for it is drawn alone, so something always shows.
Line FittingLine(const QByteArray& bytes, const QFontMetricsF& metrics, double width, bool wordBreak)
{
    QByteArray line = bytes;
    const qsizetype newline = line.indexOf('\n');
    if (newline >= 0) line.truncate(newline);
    if (wordBreak && metrics.horizontalAdvance(QString::fromUtf8(line)) > width) {
        qsizetype end = 0;
        for (qsizetype space = line.indexOf(' '); space >= 0; space = line.indexOf(' ', space + 1)) {
            if (metrics.horizontalAdvance(QString::fromUtf8(line.left(space))) > width) break;
            end = space;
        }
        if (end > 0) line.truncate(end);
        else if (qsizetype first = line.indexOf(' '); first > 0) line.truncate(first);
    }
    const LONG consumed = static_cast<LONG>(line.size()) + (line.size() < bytes.size() && (bytes[line.size()] == ' ' || bytes[line.size()] == '\n') ? 1 : 0);
    return {QString::fromUtf8(line), consumed};
}

Qt::Alignment AlignmentOf(ULONG flags)
{
    Qt::Alignment alignment = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    alignment |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    return alignment;
}

}  // namespace

}  // namespace pm

using namespace pm;

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, RECTL* prcl, LONG clrFore, LONG clrBack, ULONG flCmd)
{
    PresentationSpace* space = FindSpace(hps);
    if (!space || !lpchText || !prcl) return 0;
    const QByteArray bytes(lpchText, cchText < 0 ? static_cast<qsizetype>(std::strlen(lpchText)) : cchText);
    QFont font = space->CurrentFont();
    if (flCmd & DT_UNDERSCORE) font.setUnderline(true);
    if (flCmd & DT_STRIKEOUT) font.setStrikeOut(true);
    const QFontMetricsF metrics(font);
    const QRect rect = space->QtRect(*prcl);
    const Line line = FittingLine(bytes, metrics, rect.width(), flCmd & DT_WORDBREAK);
    const QString shown = (flCmd & DT_MNEMONIC) ? QtMnemonicText(line.text.toStdString()) : line.text;
    const int qtFlags = static_cast<int>(AlignmentOf(flCmd)) | Qt::TextSingleLine |
                        ((flCmd & DT_MNEMONIC) ? Qt::TextShowMnemonic : 0);
    const double lineHeight = metrics.height() + ((flCmd & DT_EXTERNALLEADING) ? metrics.leading() : 0);
    const QRectF extent = metrics.boundingRect(QRectF(rect), qtFlags, shown);
    if (flCmd & DT_QUERYEXTENT) {
        const int height = space->widget ? space->widget->height() : 0;
        prcl->xLeft = static_cast<LONG>(extent.left());
        prcl->xRight = static_cast<LONG>(extent.right() + 1);
        prcl->yTop = height - static_cast<LONG>(extent.top());
        prcl->yBottom = prcl->yTop - static_cast<LONG>(lineHeight + 0.5);
        return line.bytes;
    }
    QPainter* painter = space->painter.get();
    if (!painter) return line.bytes;
    const QWidget* widget = space->widget;
    if (flCmd & DT_ERASERECT) painter->fillRect(rect, QColor::fromRgb(RgbOfColorIndex(clrBack, widget)));
    QColor fore = QColor::fromRgb(RgbOfColorIndex(clrFore, widget));
    // FIXME: halftoned text is drawn half transparent, not dithered.
    if (flCmd & DT_HALFTONE) fore.setAlpha(128);
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(font);
    if (space->CurrentSelection() & FATTR_SEL_OUTLINE) {
        // Hollow glyphs: their outlines stroked, as an outline font's
        // emphasis draws them.
        QPainterPath path;
        path.addText(QPointF(extent.left(), extent.top() + metrics.ascent()), font, line.text);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->strokePath(path, QPen(fore, 1));
    } else {
        painter->setPen(fore);
        painter->drawText(rect, qtFlags, shown);
    }
    painter->restore();
    return line.bytes;
}
