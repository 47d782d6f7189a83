/*
 * Turns Qt key events into PM virtual keys, characters and flags. CharMessageFromKey packs them
 * into the two WM_CHAR parameters, while KeyMatchesAccelerator compares them with an accelerator
 * entry; both rely on VirtualKeyOfQtKey and CharacterOf, so a change to either mapping affects
 * typed keys and accelerators alike.
 */
#include "window/keys.h"

#include "pm/win.h"

#include <QKeyEvent>

namespace pm {

USHORT VirtualKeyOfQtKey(int key)
{
    // Both ranges run without gaps, so the offset carries over: Key_F5 gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<USHORT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACKSPACE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_BACKTAB;
    case Qt::Key_Return: return VK_NEWLINE;
    case Qt::Key_Enter: return VK_ENTER;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CTRL;
    case Qt::Key_Alt: return VK_ALT;
    case Qt::Key_Escape: return VK_ESC;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PAGEUP;
    case Qt::Key_PageDown: return VK_PAGEDOWN;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

static USHORT ModifierFlags(Qt::KeyboardModifiers modifiers)
{
    USHORT flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= KC_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= KC_CTRL;
    if (modifiers & Qt::AltModifier) flags |= KC_ALT;
    return flags;
}

// The character a key stands for. With Ctrl or Alt held Qt's text is a control
// code or empty, while PM reports the letter, so take it from the key code.
static USHORT CharacterOf(const QKeyEvent& event)
{
    int key = event.key();
    bool shifted = event.modifiers() & Qt::ShiftModifier;
    // Case follows the Shift modifier alone, so Caps Lock has no effect: Key_C gives 'c', and with
    // Shift 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<USHORT>(shifted ? key : key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        QString text = event.text();
        // The text is preferred because it reflects the keyboard layout; a control code or empty
        // text falls back to the key code.
        if (text.size() == 1 && text[0].unicode() >= 0x20) return text[0].unicode();
        return static_cast<USHORT>(key);
    }
    // Keys outside ASCII, such as accented letters, are known by their text. Escape and Return
    // carry control codes below 0x20 and so yield 0, no character.
    QString text = event.text();
    if (text.size() == 1 && text[0].unicode() >= 0x20) return text[0].unicode();
    return 0;
}

CharMessage CharMessageFromKey(const QKeyEvent& event)
{
    USHORT flags = ModifierFlags(event.modifiers());
    if (event.type() == QEvent::KeyRelease) flags |= KC_KEYUP;
    USHORT virtualKey = VirtualKeyOfQtKey(event.key());
    USHORT character = CharacterOf(event);
    if (virtualKey) flags |= KC_VIRTUALKEY;
    if (character) flags |= KC_CHAR;
    ULONG scan = event.nativeScanCode() & 0xff;
    // Flags fill the low 16 bits, the repeat count is fixed at 1 in the next byte, and the scan
    // code takes the top byte: scan code 0x2d gives 0x2d010000 plus the flags.
    ULONG first = flags | (1u << 16) | (scan << 24);
    return {MPFROMLONG(first), MPFROM2SHORT(character, virtualKey)};
}

bool KeyMatchesAccelerator(const QKeyEvent& event, USHORT fs, USHORT key)
{
    Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    bool wantCtrl = fs & AF_CONTROL;
    bool wantAlt = fs & AF_ALT;
    // Ctrl and Alt must agree both ways: a modifier the entry does not name rules the key out as
    // much as a missing one.
    if (bool(modifiers & Qt::ControlModifier) != wantCtrl) return false;
    if (bool(modifiers & Qt::AltModifier) != wantAlt) return false;
    // An entry with both AF_VIRTUALKEY and AF_CHAR is matched as a virtual key, since this branch
    // always returns.
    if (fs & AF_VIRTUALKEY) {
        if (bool(modifiers & Qt::ShiftModifier) != bool(fs & AF_SHIFT)) return false;
        return VirtualKeyOfQtKey(event.key()) == key;
    }
    if (fs & AF_CHAR) {
        // A letter's case stands for Shift: "x" is the key alone, "X" with Shift.
        USHORT character = CharacterOf(event);
        if (character == 0) return false;
        if (key >= 'a' && key <= 'z') return character == key && !(modifiers & Qt::ShiftModifier);
        if (key >= 'A' && key <= 'Z') return character == key && (modifiers & Qt::ShiftModifier);
        // For other characters Shift is not compared, because the character already reflects it:
        // '+' matches however the layout produces it.
        return character == key;
    }
    return false;
}

}  // namespace pm
