/*
 * Renders a button face into an image of fixed size. The constructor splits the label into plain
 * text and the position of its mnemonic; Render then paints background, bevel, picture and label
 * in that order. ContentLeft places both picture and label, so they keep their distance, and a
 * pressed face shifts both by the same offset.
 */
#include "buttonface.h"

#include "palette16.h"

#include <QFontMetrics>
#include <QPainter>

namespace drawart {
namespace {

constexpr int PictureGap = 3;

}  // namespace

ButtonFace::ButtonFace(const QFont& font, PictureFunction picture, const QString& label)
    : font_(font), picture_(picture)
{
    // "C~hange" becomes "Change" with index 1. Without a tilde the index stays at -1 and nothing
    // is underlined.
    const qsizetype tilde = label.indexOf('~');
    text_ = label;
    if (tilde >= 0) {
        text_.remove(tilde, 1);
        mnemonicIndex_ = int(tilde);
    }
}

QImage ButtonFace::Render(FaceState state) const
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(PaletteColour(Silver));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Smoothed text would bring in blended shades, which the 16-colour bitmap can only store as
    // the nearest palette colour.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const bool pressed = state == FaceState::Pressed;
    if (pressed)
        DrawSunkenBevel(painter);
    else
        DrawRaisedBevel(painter);
    const QPoint offset = pressed ? QPoint(1, 1) : QPoint(0, 0);
    const int top = (Size.height() - PictureSize) / 2;
    picture_(painter, QPoint(ContentLeft(), top) + offset);
    // A pressed face shows the focus frame too.
    DrawLabel(painter, offset, state != FaceState::Normal);
    return image;
}

// The picture and the label are centred together.
int ButtonFace::ContentLeft() const
{
    const int textWidth = QFontMetrics(font_).horizontalAdvance(text_);
    return (Size.width() - (PictureSize + PictureGap + textWidth)) / 2;
}

void ButtonFace::DrawRaisedBevel(QPainter& painter) const
{
    const int right = Size.width() - 1;
    const int bottom = Size.height() - 1;
    painter.setPen(PaletteColour(Black));
    // drawRect with a one-pixel pen covers one pixel more than the given width and height, so
    // passing the last column and row outlines the whole image.
    painter.drawRect(0, 0, right, bottom);
    painter.setPen(PaletteColour(White));
    for (int inset = 1; inset <= 2; ++inset) {
        // White stops one pixel short of the grey edge, so the top right and bottom left corners
        // belong to the shadow. For inset 1, white ends at column 60 and grey stands in column 61.
        painter.drawLine(inset, inset, right - inset - 1, inset);
        painter.drawLine(inset, inset, inset, bottom - inset - 1);
    }
    painter.setPen(PaletteColour(Grey));
    for (int inset = 1; inset <= 2; ++inset) {
        painter.drawLine(inset, bottom - inset, right - inset, bottom - inset);
        painter.drawLine(right - inset, inset, right - inset, bottom - inset);
    }
}

void ButtonFace::DrawSunkenBevel(QPainter& painter) const
{
    const int right = Size.width() - 1;
    const int bottom = Size.height() - 1;
    painter.setPen(PaletteColour(Black));
    painter.drawRect(0, 0, right, bottom);
    painter.setPen(PaletteColour(Grey));
    painter.drawLine(1, 1, right - 1, 1);
    painter.drawLine(1, 1, 1, bottom - 1);
}

void ButtonFace::DrawLabel(QPainter& painter, QPoint offset, bool focusFrame) const
{
    const QFontMetrics metrics(font_);
    const int left = ContentLeft() + PictureSize + PictureGap + offset.x();
    // Capitals are centred, so labels with and without descenders line up.
    const int capHeight = metrics.capHeight();
    // With capitals 7 pixels high the baseline is (39 + 7) / 2 = 23, plus one when pressed.
    const int baseline = (Size.height() + capHeight) / 2 + offset.y();
    painter.setFont(font_);
    painter.setPen(PaletteColour(Black));
    painter.drawText(left, baseline, text_);
    // A tilde at the end of the label gives an index equal to the text length, where there is no
    // letter to underline.
    if (mnemonicIndex_ >= 0 && mnemonicIndex_ < text_.size()) {
        const int start = left + metrics.horizontalAdvance(text_.left(mnemonicIndex_));
        const int width = metrics.horizontalAdvance(text_.at(mnemonicIndex_));
        // Both ends of the line are painted, so a letter 6 pixels wide gets 5 pixels and a gap
        // before the next letter.
        painter.drawLine(start, baseline + 1, start + width - 2, baseline + 1);
    }
    if (focusFrame) {
        const int width = metrics.horizontalAdvance(text_);
        DrawDottedFrame(painter, QRect(QPoint(left - 1, baseline - capHeight - 2), QPoint(left + width, baseline + 3)));
    }
}

// Every other pixel, as focus frames are drawn on this kind of button.
void ButtonFace::DrawDottedFrame(QPainter& painter, const QRect& frame) const
{
    const QColor black = PaletteColour(Black);
    for (int x = frame.left(); x <= frame.right(); ++x) {
        // The parity of x + y decides, here and in the vertical pass, so both passes agree on the
        // corner pixels and the dots run evenly around them.
        if ((x + frame.top()) % 2 == 0)
            painter.fillRect(x, frame.top(), 1, 1, black);
        if ((x + frame.bottom()) % 2 == 0)
            painter.fillRect(x, frame.bottom(), 1, 1, black);
    }
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        if ((frame.left() + y) % 2 == 0)
            painter.fillRect(frame.left(), y, 1, 1, black);
        if ((frame.right() + y) % 2 == 0)
            painter.fillRect(frame.right(), y, 1, 1, black);
    }
}

}  // namespace drawart
