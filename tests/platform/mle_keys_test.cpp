// The control's keys and the clipboard: the keys the control handles, the
// QScintilla bindings it drops so the window's shortcuts see them, and
// clipboard round trips.
#include "mle_test_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace mle_test {
namespace {

// A key pressed with a given selection, and the whole text expected afterwards. Where anchor and
// cursor are equal there is no selection, only an insertion point.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    IPT anchor;
    IPT cursor;
    std::string expected;
    const char* clipboardAfter;  // nullptr: not looked at
};

// Each case starts from "say hello\r\n" with "hello" on the clipboard.
TEST_F(MleTest, EditingKeysActOnTheText)
{
    // Positions count the CRLF as one: "say hello" ends at 9, and 10 lies behind the break.
    // Backspace there must remove both of its bytes. The clipboard is checked only for the keys
    // that fill it.
    const std::vector<KeyCase> cases{
        {"ShiftDeleteCuts", Qt::Key_Delete, Qt::ShiftModifier, 0, 4, "hello\r\n", "say "},
        {"CtrlXCuts", Qt::Key_X, Qt::ControlModifier, 0, 4, "hello\r\n", "say "},
        {"CtrlInsertCopies", Qt::Key_Insert, Qt::ControlModifier, 0, 3, "say hello\r\n", "say"},
        {"CtrlCCopies", Qt::Key_C, Qt::ControlModifier, 4, 9, "say hello\r\n", "hello"},
        {"ShiftInsertPastes", Qt::Key_Insert, Qt::ShiftModifier, 0, 3, "hello hello\r\n", nullptr},
        {"CtrlVPastes", Qt::Key_V, Qt::ControlModifier, 9, 9, "say hellohello\r\n", nullptr},
        {"DeleteDeletesTheSelection", Qt::Key_Delete, Qt::NoModifier, 3, 9, "say\r\n", nullptr},
        {"DeleteDeletesTheNextCharacter", Qt::Key_Delete, Qt::NoModifier, 0, 0, "ay hello\r\n", nullptr},
        {"BackspaceDeletesTheLineBreak", Qt::Key_Backspace, Qt::NoModifier, 10, 10, "say hello", nullptr},
        {"CtrlBackspaceDeletesAWord", Qt::Key_Backspace, Qt::ControlModifier, 9, 9, "say \r\n", nullptr},
    };
    for (const KeyCase& key : cases) {
        SCOPED_TRACE(key.name);
        // The case before may have changed both the text and the clipboard, so each case empties
        // the control and sets both anew.
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import("say hello\r\n");
        QGuiApplication::clipboard()->setText("hello");
        Select(key.anchor, key.cursor);
        PressKey(key.key, key.modifiers);
        EXPECT_EQ(Export(), key.expected);
        if (key.clipboardAfter) {
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), key.clipboardAfter);
        }
    }
}

TEST_F(MleTest, UndoKeysToggleTheStep)
{
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> undoKeys{
        {Qt::Key_Backspace, Qt::AltModifier},
        {Qt::Key_Z, Qt::ControlModifier},
    };
    // There is one step that undo switches back and forth: the first press takes the insertion
    // away and the second, of the same key, brings it back.
    for (const auto& [key, modifiers] : undoKeys) {
        Send(MLM_INSERT, const_cast<char*>("text"));
        PressKey(key, modifiers);
        EXPECT_EQ(Export(), "");
        PressKey(key, modifiers);
        EXPECT_EQ(Export(), "text");
        // Empties the control again, since the next round expects "" after its undo.
        Send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(4));
        Send(MLM_CLEAR);
    }
    // Redo keys only redo.
    Send(MLM_INSERT, const_cast<char*>("more"));
    // Nothing has been undone yet, so a redo key must do nothing here. If it toggled as the undo
    // keys do, "more" would vanish.
    PressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Export(), "more");
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Export(), "more");
}

TEST_F(MleTest, MovingKeysMoveAndSelect)
{
    Import("first line\r\nsecond line\r\n");
    Select(0, 0);
    PressKey(Qt::Key_End, Qt::ControlModifier);
    // The end of the text: 10 characters, a break counted as one, 11 characters and another break
    // make 23.
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), 23u);
    PressKey(Qt::Key_Home, Qt::ControlModifier);
    PressKey(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), 6u);
    PressKey(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(SelectedText(), "line");
    PressKey(Qt::Key_Down);
    // Down drops the selection and keeps column 10. The second line starts at 11, so the cursor
    // lands at 21, one before the end of that line.
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), 21u);
    PressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL)), 23u);
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL)), 0u);
}

// A key as Qt reports it, including the text the event carries: a control character for Ctrl with
// a letter, such as "\x0c" for Ctrl+L, and an empty string for keys that give none.
struct PassedKey {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

// QScintilla's own bindings for these would take them from the window.
TEST_F(MleTest, WindowShortcutsPassTheControlUntouched)
{
    const std::vector<PassedKey> cases{
        {"CtrlLCutsNoLine", Qt::Key_L, Qt::ControlModifier, "\x0c"},
        {"CtrlDDuplicatesNothing", Qt::Key_D, Qt::ControlModifier, "\x04"},
        {"CtrlTSwapsNoLines", Qt::Key_T, Qt::ControlModifier, "\x14"},
        {"CtrlULowersNothing", Qt::Key_U, Qt::ControlModifier, "\x15"},
        {"CtrlShiftUUppersNothing", Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "\x15"},
        {"CtrlPlusDoesNotZoom", Qt::Key_Plus, Qt::ControlModifier, "+"},
        {"CtrlMinusDoesNotZoom", Qt::Key_Minus, Qt::ControlModifier, "-"},
        {"CtrlSIsTheWindows", Qt::Key_S, Qt::ControlModifier, "s"},
        {"AltXIsTheWindows", Qt::Key_X, Qt::AltModifier, "x"},
        {"F3IsTheWindows", Qt::Key_F3, Qt::NoModifier, ""},
        {"EscapeIsTheDialogs", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    };
    Import("first line\r\nsecond line\r\n");
    for (const PassedKey& key : cases) {
        SCOPED_TRACE(key.name);
        // Set afresh for each key and reaching over a word boundary, so a key that moves the
        // cursor, deletes or changes case would show in the text or in the selection.
        Select(3, 8);
        // Qt sends this event to the focused widget before it tries shortcuts. A widget that
        // accepts it gets the key as ordinary input; if it stays ignored, the window's shortcut
        // may run. It is marked ignored beforehand so that only the control can make it accepted.
        QKeyEvent shortcut(QEvent::ShortcutOverride, key.key, key.modifiers, QString::fromLatin1(key.text));
        shortcut.ignore();
        QApplication::sendEvent(Widget(), &shortcut);
        EXPECT_FALSE(shortcut.isAccepted());
        // The key press is then delivered as well, as happens when the window has no shortcut for
        // it. The control must still leave text and selection alone.
        PressKey(key.key, key.modifiers, QString::fromLatin1(key.text));
        EXPECT_EQ(Export(), "first line\r\nsecond line\r\n");
        EXPECT_EQ(SelectedText(), "st li");
    }
}

TEST_F(MleTest, ControlClaimsItsOwnKeysBeforeTheWindow)
{
    // Plain letters and Delete are listed too: a window shortcut on the same key must not take it
    // away from typing. Only the claim is tested, no key press follows, so no text is needed.
    const std::vector<PassedKey> cases{
        {"Letter", Qt::Key_A, Qt::NoModifier, "a"},
        {"ShiftedLetter", Qt::Key_A, Qt::ShiftModifier, "A"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, ""},
        {"AltBackspace", Qt::Key_Backspace, Qt::AltModifier, ""},
        {"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier, ""},
        {"CtrlInsert", Qt::Key_Insert, Qt::ControlModifier, ""},
        {"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier, ""},
        {"CtrlC", Qt::Key_C, Qt::ControlModifier, "\x03"},
        {"CtrlHome", Qt::Key_Home, Qt::ControlModifier, ""},
    };
    for (const PassedKey& key : cases) {
        SCOPED_TRACE(key.name);
        QKeyEvent shortcut(QEvent::ShortcutOverride, key.key, key.modifiers, QString::fromLatin1(key.text));
        shortcut.ignore();
        QApplication::sendEvent(Widget(), &shortcut);
        EXPECT_TRUE(shortcut.isAccepted());
    }
}

TEST_F(MleTest, CopyAndPasteKeepEveryByte)
{
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    const std::string text("x\xff\xfe\0y\r\nz", 8);
    Import(text);
    // Five bytes and the CRLF, counted as one, make 6, while the copy holds 7 bytes. Position 7
    // below is the end of the text, behind the "z".
    Select(0, 6);
    EXPECT_EQ(Send(MLM_COPY), TRUE);
    Select(7, 7);
    EXPECT_EQ(Send(MLM_PASTE), TRUE);
    EXPECT_EQ(Export(), text + std::string("x\xff\xfe\0y\r\n", 7));
}

TEST_F(MleTest, OtherProgramsGetTextWithLfAndGiveLinesInTheDocumentsStyle)
{
    Import("one\r\ntwo\r\n");
    // Covers the whole text: 3 + 1 + 3 + 1 = 8.
    Select(0, 8);
    EXPECT_EQ(Send(MLM_CUT), TRUE);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "one\ntwo\n");
    EXPECT_EQ(Export(), "");

    Import("a\nb\n");  // an LF document now
    // Mixes CRLF and LF on purpose. Both must arrive as LF, because the line ends of the document
    // decide and not those of the clipboard.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("x\r\ny\xc3\xa4\n"));
    Select(4, 4);
    EXPECT_EQ(Send(MLM_PASTE), TRUE);
    EXPECT_EQ(Export(), "a\nb\nx\ny\xc3\xa4\n");
}

TEST_F(MleTest, ClipboardMessagesFailWithoutSomethingToMove)
{
    Import("abc");
    QGuiApplication::clipboard()->clear();
    // An empty selection leaves copy and cut nothing to take, and the cleared clipboard leaves
    // paste nothing to insert. Each must report FALSE and keep the text.
    Select(1, 1);
    EXPECT_EQ(Send(MLM_COPY), FALSE);
    EXPECT_EQ(Send(MLM_CUT), FALSE);
    EXPECT_EQ(Send(MLM_PASTE), FALSE);
    EXPECT_EQ(Export(), "abc");
}

}  // namespace
}  // namespace mle_test
