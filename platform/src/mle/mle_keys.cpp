/*
 * Decides which key presses the edit control takes and what becomes of them. One table replaces
 * QScintilla's default bindings with a fixed set of editor commands; a second lists the keys for
 * undo, redo and the clipboard, which are reported to the caller as actions. Both queries reduce
 * an event to one combined number, look in the second table first and then ask the editor's
 * command set, so their answers depend on the bindings having been installed before.
 */
#include "mle/mle_keys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>

#include <array>

namespace pm {

namespace {

struct Binding {
    QsciCommand::Command command;
    int key;
    // 0 where the command has no second key.
    int alternateKey;
};

// Plain integers, so that they combine with a key code into the single number that QsciCommand
// takes and KeyCombination() builds.
constexpr int kShift = Qt::SHIFT;
constexpr int kCtrl = Qt::CTRL;
constexpr int kAlt = Qt::ALT;

// The count must follow the rows: one too small does not compile, one too large leaves zeroed
// entries at the end.
const std::array<Binding, 35> kBindings{{
    {QsciCommand::LineDown, Qt::Key_Down, 0},
    {QsciCommand::LineDownExtend, Qt::Key_Down | kShift, 0},
    {QsciCommand::LineUp, Qt::Key_Up, 0},
    {QsciCommand::LineUpExtend, Qt::Key_Up | kShift, 0},
    {QsciCommand::LineScrollDown, Qt::Key_Down | kCtrl, 0},
    {QsciCommand::LineScrollUp, Qt::Key_Up | kCtrl, 0},
    {QsciCommand::CharLeft, Qt::Key_Left, 0},
    {QsciCommand::CharLeftExtend, Qt::Key_Left | kShift, 0},
    {QsciCommand::CharRight, Qt::Key_Right, 0},
    {QsciCommand::CharRightExtend, Qt::Key_Right | kShift, 0},
    {QsciCommand::WordLeft, Qt::Key_Left | kCtrl, 0},
    {QsciCommand::WordLeftExtend, Qt::Key_Left | kCtrl | kShift, 0},
    {QsciCommand::WordRight, Qt::Key_Right | kCtrl, 0},
    {QsciCommand::WordRightExtend, Qt::Key_Right | kCtrl | kShift, 0},
    {QsciCommand::VCHome, Qt::Key_Home, 0},
    {QsciCommand::VCHomeExtend, Qt::Key_Home | kShift, 0},
    {QsciCommand::LineEnd, Qt::Key_End, 0},
    {QsciCommand::LineEndExtend, Qt::Key_End | kShift, 0},
    {QsciCommand::DocumentStart, Qt::Key_Home | kCtrl, 0},
    {QsciCommand::DocumentStartExtend, Qt::Key_Home | kCtrl | kShift, 0},
    {QsciCommand::DocumentEnd, Qt::Key_End | kCtrl, 0},
    {QsciCommand::DocumentEndExtend, Qt::Key_End | kCtrl | kShift, 0},
    {QsciCommand::PageUp, Qt::Key_PageUp, 0},
    {QsciCommand::PageUpExtend, Qt::Key_PageUp | kShift, 0},
    {QsciCommand::PageDown, Qt::Key_PageDown, 0},
    {QsciCommand::PageDownExtend, Qt::Key_PageDown | kShift, 0},
    {QsciCommand::Delete, Qt::Key_Delete, 0},
    {QsciCommand::DeleteBack, Qt::Key_Backspace, Qt::Key_Backspace | kShift},
    {QsciCommand::DeleteWordLeft, Qt::Key_Backspace | kCtrl, 0},
    {QsciCommand::DeleteWordRight, Qt::Key_Delete | kCtrl, 0},
    {QsciCommand::Newline, Qt::Key_Return, Qt::Key_Return | kShift},
    {QsciCommand::Tab, Qt::Key_Tab, 0},
    {QsciCommand::Backtab, Qt::Key_Tab | kShift, 0},
    {QsciCommand::EditToggleOvertype, Qt::Key_Insert, 0},
    {QsciCommand::SelectAll, Qt::Key_A | kCtrl, 0},
}};

struct OwnKey {
    int key;
    MleKeyAction action;
};

// None of these combinations is in kBindings. One listed in both would never be classified as the
// editor's, since this table is searched first.
const std::array<OwnKey, 10> kOwnKeys{{
    {Qt::Key_Backspace | kAlt, MleKeyAction::Undo},
    {Qt::Key_Z | kCtrl, MleKeyAction::Undo},
    {Qt::Key_Y | kCtrl, MleKeyAction::Redo},
    {Qt::Key_Z | kCtrl | kShift, MleKeyAction::Redo},
    {Qt::Key_Delete | kShift, MleKeyAction::Cut},
    {Qt::Key_X | kCtrl, MleKeyAction::Cut},
    {Qt::Key_Insert | kCtrl, MleKeyAction::Copy},
    {Qt::Key_C | kCtrl, MleKeyAction::Copy},
    {Qt::Key_Insert | kShift, MleKeyAction::Paste},
    {Qt::Key_V | kCtrl, MleKeyAction::Paste},
}};

// Shift is left out because it also takes part in ordinary typing, as in a capital letter.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

int KeyCombination(const QKeyEvent& event)
{
    // Drops the keypad flag, among others, so that an arrow on the keypad equals the arrow key in
    // the tables.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = event.key();
    // The keypad's Enter is Return to the key map (QScintilla maps both to one key).
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    return key | static_cast<int>(modifiers.toInt());
}

const OwnKey* FindOwnKey(int combination)
{
    for (const OwnKey& own : kOwnKeys) {
        if (own.key == combination)
            return &own;
    }
    return nullptr;
}

}  // namespace

void InstallMleKeyBindings(QsciScintilla& editor)
{
    QsciCommandSet* commands = editor.standardCommands();
    // Emptying the command set clears the keys QScintilla knows of; the message below also empties
    // Scintilla's own key map. After both, only the keys in kBindings run a command.
    commands->clearKeys();
    commands->clearAlternateKeys();
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALLCMDKEYS);
    for (const Binding& binding : kBindings) {
        QsciCommand* command = commands->find(binding.command);
        if (!command)
            continue;
        command->setKey(binding.key);
        command->setAlternateKey(binding.alternateKey);
    }
}

MleKeyAction ClassifyMleKey(const QKeyEvent& event, const QsciScintilla& editor)
{
    const int combination = KeyCombination(event);
    if (const OwnKey* own = FindOwnKey(combination))
        return own->action;
    // The accessor is not const, hence the cast; the lookup itself changes nothing.
    if (const_cast<QsciScintilla&>(editor).standardCommands()->boundTo(combination))
        return MleKeyAction::Editor;
    // Ctrl+S, which is in neither table, is passed on, while a plain letter or an unbound F5 still
    // goes to the editor.
    if (event.modifiers() & kCommandModifiers)
        return MleKeyAction::Pass;
    return MleKeyAction::Editor;
}

// Narrower than ClassifyMleKey() for keys without a binding. Qt numbers its special keys from
// Key_Escape upward, above the character keys, so a typed "a" is claimed while an unbound F5 stays
// free for a shortcut elsewhere.
bool MleClaimsShortcut(const QKeyEvent& event, const QsciScintilla& editor)
{
    const int combination = KeyCombination(event);
    if (FindOwnKey(combination))
        return true;
    if (const_cast<QsciScintilla&>(editor).standardCommands()->boundTo(combination))
        return true;
    // Characters typed without a command modifier.
    return !(event.modifiers() & kCommandModifiers) && event.key() < Qt::Key_Escape;
}

}  // namespace pm
