// The widget of a BorCheck or BorRadio: a sunken box with a check mark, or a
// sunken round well with a dot, and the text at its right.
#pragma once

#include "controlbutton.h"

namespace bpmcc {

enum class CheckKind { CheckBox, RadioButton };

class CheckButton : public ControlButton {
public:
    // automatic: the button changes its own state when clicked.
    CheckButton(HWND hwnd, CheckKind kind, bool automatic, QWidget* parent);

    CheckKind Kind() const { return kind_; }

protected:
    void nextCheckState() override;
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect IndicatorRect() const;
    void DrawCheckBox(QPainter& painter, const QRect& box) const;
    void DrawRadioWell(QPainter& painter, const QRect& box) const;

    CheckKind kind_;
    bool automatic_;
};

}  // namespace bpmcc
