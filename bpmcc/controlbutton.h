// The widget base of the library's buttons: a Qt button tied to its window,
// which remembers whether the last press came from the mouse (WM_COMMAND
// reports that) and goes quiet once the window is destroyed.
#pragma once

#include "pm/types.h"

#include <QAbstractButton>

#include <string>

namespace bpmcc {

class ControlButton : public QAbstractButton {
public:
    ControlButton(HWND hwnd, QWidget* parent);

    HWND Window() const { return hwnd_; }
    // Called on WM_DESTROY; the window manager deletes the widget later.
    void Detach() { hwnd_ = 0; }
    void SetWindowText(const std::string& text);
    // BM_CLICK: a press and release as if by the keyboard.
    void ClickFromProgram();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool LastPressByMouse() const { return lastPressByMouse_; }
    // The rectangle of the text when drawn at the left of area.
    QRect TextRect(const QRect& area) const;
    void DrawText(QPainter& painter, const QRect& area) const;

private:
    HWND hwnd_;
    bool lastPressByMouse_ = false;
};

}  // namespace bpmcc
