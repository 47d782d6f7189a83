// One button face: a grey raised button with a picture at the left and the
// label at the right, its mnemonic letter underlined, in three states.
#pragma once

#include "pictures.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

namespace drawart {

enum class FaceState { Normal, Pressed, Focus };

class ButtonFace {
public:
    static constexpr QSize Size{63, 39};

    // label marks its mnemonic letter with a leading "~".
    ButtonFace(const QFont& font, PictureFunction picture, const QString& label);

    QImage Render(FaceState state) const;

private:
    void DrawRaisedBevel(QPainter& painter) const;
    void DrawSunkenBevel(QPainter& painter) const;
    void DrawLabel(QPainter& painter, QPoint offset, bool focusFrame) const;
    void DrawDottedFrame(QPainter& painter, const QRect& frame) const;
    int ContentLeft() const;

    QFont font_;
    PictureFunction picture_;
    QString text_;
    int mnemonicIndex_ = -1;
};

}  // namespace drawart
