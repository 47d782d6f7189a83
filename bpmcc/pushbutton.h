// The widget of a BorBtn: shows the button's bitmap faces (normal, pressed,
// focused), or draws a plain button with its text when no face exists.
#pragma once

#include "controlbutton.h"
#include "faceset.h"

namespace bpmcc {

class PushButton : public ControlButton {
public:
    PushButton(HWND hwnd, USHORT id, ULONG style, QWidget* parent);

    void SetDefault(bool isDefault);
    // Whether character is the button's mnemonic: the one its text marks,
    // else the one its face's label shows.
    bool MatchesMnemonic(USHORT character) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SendCommand();
    FaceState CurrentState() const;
    void DrawFace(QPainter& painter, const QRect& area, FaceState state);
    void DrawPlainButton(QPainter& painter, const QRect& area, FaceState state);

    USHORT id_;
    FaceSet faces_;
    bool isDefault_;
};

}  // namespace bpmcc
