// The static control (WC_STATIC): text, group boxes, icons, bitmaps and
// rectangles. It draws only and never takes the focus.
#include "controls/controls.h"
#include "resources/resources.h"
#include "window/wm.h"

#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace pm {

namespace {

// Centre is tested before right, and vertical centre before bottom, so where a style sets both
// bits the centred one wins. With none of these bits set the text goes to the top left.
Qt::Alignment AlignmentOf(ULONG style)
{
    Qt::Alignment alignment;
    if (style & DT_CENTER) alignment |= Qt::AlignHCenter;
    else if (style & DT_RIGHT) alignment |= Qt::AlignRight;
    else alignment |= Qt::AlignLeft;
    if (style & DT_VCENTER) alignment |= Qt::AlignVCenter;
    else if (style & DT_BOTTOM) alignment |= Qt::AlignBottom;
    else alignment |= Qt::AlignTop;
    return alignment;
}

// An icon or bitmap static names its resource as "#id".
QPixmap ImageOfText(ULONG kind, const std::string& text)
{
    // Text without a leading '#', or with nothing after it, gives a null pixmap. "#12" loads
    // resource 12, while "#x" has no digits to parse and asks for id 0.
    if (text.size() < 2 || text[0] != '#') return {};
    ULONG id = std::strtoul(text.c_str() + 1, nullptr, 10);
    QImage image = kind == SS_ICON ? res::LoadIcon(0, id) : res::LoadBitmap(0, id);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Goes by the widget's real type before its style. A plain QFrame, as the rectangles and frames
// use, matches neither cast, so text given to one has no effect.
void ShowText(HWND hwnd, QWidget* widget, const std::string& text)
{
    // The low five bits hold the SS_* type as one number, not as flags; the DT_* bits lie above
    // them. Compare the type with ==, never with a bit test.
    ULONG kind = StyleOf(hwnd) & 0x1f;
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(QtMnemonicText(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (kind == SS_ICON || kind == SS_BITMAP) {
            QPixmap pixmap = ImageOfText(kind, text);
            // An image that cannot be loaded leaves the label as it was, so a bad "#id" in a later
            // text change keeps the earlier picture.
            if (!pixmap.isNull()) label->setPixmap(pixmap);
        } else if (StyleOf(hwnd) & DT_MNEMONIC) {
            label->setText(QtMnemonicText(text));
        } else {
            label->setText(QString::fromUtf8(text));
        }
    }
}

QWidget* CreateStaticWidget(const CREATESTRUCT& create, QWidget* parent)
{
    ULONG kind = create.flStyle & 0x1f;
    switch (kind) {
    case SS_GROUPBOX:
        return new QGroupBox(parent);
    case SS_FGNDRECT:
    case SS_HALFTONERECT:
    case SS_BKGNDRECT:
    case SS_FGNDFRAME:
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME: {
        auto* frame = new QFrame(parent);
        // Relies on the numeric order of the SS_* values: the three RECT types come before the
        // three FRAME types.
        bool filled = kind <= SS_BKGNDRECT;
        frame->setFrameShape(filled ? QFrame::NoFrame : QFrame::Box);
        if (filled) {
            // With NoFrame the widget draws nothing itself. The automatic fill paints the Window
            // role, which is why the colour is set on that role below.
            frame->setAutoFillBackground(true);
            QPalette palette = frame->palette();
            palette.setColor(QPalette::Window, kind == SS_FGNDRECT ? Qt::black : kind == SS_HALFTONERECT ? Qt::gray : palette.color(QPalette::Window));
            frame->setPalette(palette);
        }
        return frame;
    }
    default: {
        auto* label = new QLabel(parent);
        label->setAlignment(AlignmentOf(create.flStyle));
        label->setWordWrap(create.flStyle & DT_WORDBREAK);
        label->setTextFormat(Qt::PlainText);
        // Replaces the alignment taken from the style: images are centred whatever the DT_* bits
        // say.
        if (kind == SS_ICON || kind == SS_BITMAP) label->setAlignment(Qt::AlignCenter);
        return label;
    }
    }
}

MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: {
        auto* create = static_cast<CREATESTRUCT*>(mp2);
        QWidget* widget = CreateStaticWidget(*create, ContainerWidgetOf(create->hwndParent));
        widget->setFocusPolicy(Qt::NoFocus);
        // Like PM's statics, labels and frames let the mouse through to the
        // controls beneath them.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        AttachWidget(hwnd, widget);
        ShowText(hwnd, widget, create->pszText ? create->pszText : "");
        return nullptr;
    }
    case WM_SETWINDOWPARAMS: {
        // The default handling has to run first, since the text shown is then read back from the
        // window's stored text rather than from the message.
        MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (QWidget* widget = WidgetOf(hwnd)) ShowText(hwnd, widget, StoredText(hwnd));
        return result;
    }
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC:
        // A label without DT_MNEMONIC shows its text unchanged, so a tilde in it must not answer
        // to a key either.
        return MRFROMLONG((StyleOf(hwnd) & DT_MNEMONIC) && MnemonicMatches(StoredText(hwnd), SHORT1FROMMP(mp1)));
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterStaticClass() { RegisterSystemClass(WC_STATIC, StaticProc, 0, 0); }

}  // namespace pm
