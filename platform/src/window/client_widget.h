// The widget behind a window of an application-registered class: it has no
// look of its own and turns Qt's paint, key and mouse events into messages for
// the class's window procedure.
#pragma once

#include "pm/types.h"

#include <QWidget>

namespace pm {

class ClientWidget : public QWidget {
    Q_OBJECT
public:
    ClientWidget(HWND hwnd, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HWND hwnd;
};

}  // namespace pm
