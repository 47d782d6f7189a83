// The widget of a BorShade: a recessed (BSS_CAPTION) or raised frame around a
// group of controls (BSS_GROUP) or a horizontal line (BSS_HDIP). It only
// draws: the mouse goes through it to the controls it frames.
#pragma once

#include "pm/types.h"

#include <QWidget>

namespace bpmcc {

class Shade : public QWidget {
public:
    Shade(ULONG style, QWidget* parent);

    // Nothing speaks for the window, so there is nothing to stop.
    void Detach() {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ULONG style_;
};

}  // namespace bpmcc
