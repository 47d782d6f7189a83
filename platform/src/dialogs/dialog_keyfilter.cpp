#include "dialogs/dialog_filters.h"

#include "dialogs/dialog_keys.h"
#include "dialogs/dialog_navigation.h"
#include "dialogs/dialog_state.h"
#include "window/app_filters.h"
#include "window/keys.h"
#include "window/wm.h"

#include "pm/mle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace pm {

namespace {

bool IsAltCharacter(const QKeyEvent& key)
{
    Qt::KeyboardModifiers modifiers = key.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
    return SHORT1FROMMP(CharMessageFromKey(key).mp2) != 0;
}

// Whether the dialog sees the key before the control: PM's controls pass
// these keys on to their dialog, while Qt's widgets would use them to move
// Qt's own focus chain.
bool DialogTakesKeyFirst(HWND item, const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // An edit control that is not read-only keeps Tab for its text.
        ULONG code = DialogCodeOf(item);
        return !((code & DLGC_MLE) && !(StyleOf(item) & MLS_READONLY));
    }
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return DialogCodeOf(item) & (DLGC_BUTTON | DLGC_STATIC);
    default:
        return IsAltCharacter(key);
    }
}

class DialogKeyFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        if (!object->isWidgetType() || QApplication::activePopupWidget()) return false;
        HWND item = WindowOfWidget(static_cast<QWidget*>(object));
        HWND dialog = DialogOfWindow(item);
        // Keys that reach the dialog's own widget go through its frame's
        // WM_CHAR anyway.
        if (!dialog || item == dialog) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) return ClaimMnemonic(dialog, *key);
        if (!DialogTakesKeyFirst(item, *key)) return false;
        CharMessage message = CharMessageFromKey(*key);
        return LONGFROMMR(WinSendMsg(dialog, WM_CHAR, message.mp1, message.mp2)) != 0;
    }

private:
    // Qt turns a button's "&" mnemonic into an Alt+letter shortcut that would
    // click it later from a timer; accepting the override makes the key an
    // ordinary key press, which the dialog's mnemonic handling then gets.
    static bool ClaimMnemonic(HWND dialog, QKeyEvent& key)
    {
        if (!IsAltCharacter(key)) return false;
        if (!FindMnemonicItem(dialog, SHORT1FROMMP(CharMessageFromKey(key).mp2))) return false;
        key.accept();
        return true;
    }
};

}  // namespace

void WatchDialogKeys()
{
    if (!HasAppFilter(AppFilterRank::DialogKeys)) InstallAppFilter(AppFilterRank::DialogKeys, new DialogKeyFilter);
}

}  // namespace pm
