#include "pushbutton.h"

#include "bevel.h"
#include "faceprobe.h"
#include "facepainter.h"
#include "pmkit/controlkit.h"

#include "bpmcc.h"

#include <QPainter>

namespace bpmcc {

PushButton::PushButton(HWND hwnd, USHORT id, ULONG style, QWidget* parent)
    : ControlButton(hwnd, parent), id_(id), faces_(FaceSet::Load(id)), isDefault_(style & BBS_DEFAULT)
{
    setFocusPolicy((style & BBS_NOPOINTERFOCUS) ? Qt::TabFocus : Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(); });
}

void PushButton::SetDefault(bool isDefault)
{
    isDefault_ = isDefault;
    update();
}

bool PushButton::MatchesMnemonic(USHORT character) const
{
    const std::string& text = pm::StoredText(Window());
    if (!pm::MnemonicOf(text).isNull())
        return pm::MnemonicMatches(text, character);
    // A face carries its own label: the letter the user sees underlined is
    // the one that presses the button.
    const QChar shown = faces_.LabelMnemonic();
    return !shown.isNull() && shown.toCaseFolded() == QChar(character).toCaseFolded();
}

// Posted, as the platform's own push buttons do, so the dialog sees the
// command after the click has been fully handled.
void PushButton::SendCommand()
{
    const HWND hwnd = Window();
    if (!hwnd)
        return;
    const HWND owner = pm::OwnerOf(hwnd);
    if (!owner)
        return;
    const ULONG message = (pm::StyleOf(hwnd) & BBS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(owner, message, MPFROMSHORT(id_),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, LastPressByMouse() ? TRUE : FALSE));
}

FaceState PushButton::CurrentState() const
{
    if (isDown())
        return FaceState::Pressed;
    return hasFocus() ? FaceState::Focus : FaceState::Normal;
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    if (isDefault_) {
        // The default button is ringed in black, outside its face.
        painter.setPen(kOutlineColour);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    const FaceState state = CurrentState();
    if (faces_.IsEmpty()) {
        DrawPlainButton(painter, area, state);
        return;
    }
    DrawFace(painter, area, state);
    // A face is a picture: a veil of the face's grey dims it, label and all,
    // without hiding it.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(192, 192, 192, 150));
}

void PushButton::DrawFace(QPainter& painter, const QRect& area, FaceState state)
{
    DrawFaceImage(painter, faces_.Image(state), area);
    if (!faces_.HasOwnFace(state) && state != FaceState::Normal)
        DrawDottedFrame(painter, area.adjusted(4, 4, -5, -5), kOutlineColour);
    setProperty(kShownFaceProperty, faces_.Describe(state));
}

void PushButton::DrawPlainButton(QPainter& painter, const QRect& area, FaceState state)
{
    painter.fillRect(area, kFaceColour);
    painter.setPen(kOutlineColour);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const QRect inner = area.adjusted(1, 1, -1, -1);
    const bool pressed = state == FaceState::Pressed;
    if (pressed)
        DrawSunkenEdges(painter, inner, 1);
    else
        DrawRaisedEdges(painter, inner, 2);
    QRect textArea = fontMetrics().boundingRect(inner, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (pressed)
        textArea.translate(1, 1);
    DrawText(painter, textArea);
    if (state != FaceState::Normal)
        DrawDottedFrame(painter, textArea.adjusted(-2, -1, 2, 1).intersected(inner), kOutlineColour);
    setProperty(kShownFaceProperty, QString("text"));
}

}  // namespace bpmcc
