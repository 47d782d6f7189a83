// The single undo step: undo restores the exact bytes, a second undo redoes,
// colour changes are steps too.
#include "mle_test_fixture.h"

#include <QAction>
#include <algorithm>
#include <QMenu>

namespace mle_test {
namespace {

// The edits in the case table run inside a test body derived from this class but reach it through
// a MleUndoTest reference, which C++ refuses for protected members. The helpers they use are
// therefore made public here.
class MleUndoTest : public MleTest {
public:
    using MleTest::Import;
    using MleTest::PressKey;
    using MleTest::Select;
    using MleTest::Send;
    using MleTest::Type;
};

struct UndoCase {
    const char* name;
    ULONG message;  // the high word MLM_QUERYUNDO reports
    void (*edit)(MleUndoTest& test);
};

TEST_F(MleUndoTest, UndoRestoresTheBytesAndASecondUndoRedoes)
{
    // Holds bytes that are not valid UTF-8 and both CR LF and LF breaks, so an undo that rebuilt
    // the text from decoded characters or with a single line-break style would be noticed. Such
    // bytes count one point each: the first break is at 10, the LF at 19 and the end at 25.
    const std::string original = "say 'caf\xe9'\r\nx = '\xff\xfe'\nexit\r\n";
    const std::vector<UndoCase> cases{
        {"Insert", MLM_INSERT, [](MleUndoTest& t) { t.Select(4, 10); t.Send(MLM_INSERT, const_cast<char*>("1\r2")); }},
        {"Clear", MLM_CLEAR, [](MleUndoTest& t) { t.Select(2, 17); t.Send(MLM_CLEAR); }},
        {"ClearAcrossAnLfLineBreak", MLM_CLEAR, [](MleUndoTest& t) { t.Select(15, 22); t.Send(MLM_CLEAR); }},
        {"Cut", MLM_CUT, [](MleUndoTest& t) { t.Select(0, 12); t.Send(MLM_CUT); }},
        {"Paste", MLM_PASTE, [](MleUndoTest& t) {
             t.Select(0, 3);
             t.Send(MLM_COPY);
             // The range covers the LF break at 19, so the undo has to bring that break back as
             // LF.
             t.Select(12, 20);
             t.Send(MLM_PASTE);
         }},
        {"Import", MLM_IMPORT, [](MleUndoTest& t) { t.Import("more\r\nlines\r\n", 3, 5); }},
        {"ChangeAll", MLM_SEARCH, [](MleUndoTest& t) {
             MLE_SEARCHDATA data{28, const_cast<char*>("'"), const_cast<char*>("\""), 0, 1, 0, -1, 0};
             t.Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL), &data);
         }},
        {"Typing", WM_CHAR, [](MleUndoTest& t) { t.Select(3, 3); t.Type("abc"); }},
        {"Backspaces", WM_CHAR, [](MleUndoTest& t) {
             // Point 11 is the start of the second line: the four presses take the line break, the
             // quote, the byte e9 and the f, and still make one step.
             t.Select(11, 11);
             for (int i = 0; i < 4; ++i)
                 t.PressKey(Qt::Key_Backspace);
         }},
        {"DeleteKeys", WM_CHAR, [](MleUndoTest& t) {
             t.Select(9, 9);
             for (int i = 0; i < 4; ++i)
                 t.PressKey(Qt::Key_Delete);
         }},
        {"Enter", WM_CHAR, [](MleUndoTest& t) { t.Select(3, 3); t.PressKey(Qt::Key_Return, Qt::NoModifier, "\r"); }},
    };
    for (const UndoCase& undo : cases) {
        SCOPED_TRACE(undo.name);
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import(original);
        // The clear and import of the setup must not remain as a step when the edit is queried.
        Send(MLM_RESETUNDO);
        undo.edit(*this);
        const std::string edited = Export();
        ASSERT_NE(edited, original);
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(1, static_cast<USHORT>(undo.message)));

        EXPECT_EQ(Send(MLM_UNDO), TRUE);
        EXPECT_EQ(Export(), original);
        // The low word turns from 1 to 2 once the step is undone, meaning that the next MLM_UNDO
        // redoes it; the high word keeps the message of the edit.
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(2, static_cast<USHORT>(undo.message)));

        EXPECT_EQ(Send(MLM_UNDO), TRUE);
        EXPECT_EQ(Export(), edited);
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(1, static_cast<USHORT>(undo.message)));
    }
}

// Six key presses, the space included, join into one step, so a single undo takes them all back.
TEST_F(MleUndoTest, TypedWordIsOneStep)
{
    Import("say\r\n");
    Select(3, 3);
    Type(" hello");
    EXPECT_EQ(Export(), "say hello\r\n");
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), "say\r\n");
}

TEST_F(MleUndoTest, OnlyTheLastChangeCanBeUndone)
{
    Send(MLM_INSERT, const_cast<char*>("one "));
    Send(MLM_INSERT, const_cast<char*>("two"));
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), "one ");
    Send(MLM_UNDO);  // redoes "two"; "one " can never be undone
    EXPECT_EQ(Export(), "one two");
    // A new change after an undo is the step now.
    Send(MLM_UNDO);
    // Drops the undone "two", so the undo after it removes "three" instead of redoing.
    Send(MLM_INSERT, const_cast<char*>("three"));
    Send(MLM_UNDO);
    EXPECT_EQ(Export(), "one ");
}

TEST_F(MleUndoTest, ResetForgetsTheStep)
{
    // A new control starts in the state a reset leads to: 0 from the query and FALSE from the
    // undo. The reset forgets the step but leaves the text alone.
    EXPECT_EQ(Send(MLM_QUERYUNDO), 0u);
    EXPECT_EQ(Send(MLM_UNDO), FALSE);
    Send(MLM_INSERT, const_cast<char*>("text"));
    EXPECT_NE(LOUSHORT(Send(MLM_QUERYUNDO)), 0);
    Send(MLM_RESETUNDO);
    EXPECT_EQ(Send(MLM_QUERYUNDO), 0u);
    EXPECT_EQ(Send(MLM_UNDO), FALSE);
    EXPECT_EQ(Export(), "text");
}

struct ColorStep {
    const char* name;
    ULONG setMessage;
    ULONG queryMessage;
    LONG initial;
};

TEST_F(MleUndoTest, ColourChangeIsAStepThatUndoRevertsAndRedoes)
{
    const std::vector<ColorStep> cases{
        {"Text", MLM_SETTEXTCOLOR, MLM_QUERYTEXTCOLOR, CLR_BLACK},
        {"Back", MLM_SETBACKCOLOR, MLM_QUERYBACKCOLOR, CLR_WHITE},
    };
    for (const ColorStep& step : cases) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(static_cast<LONG>(Send(step.queryMessage)), step.initial);
        // An older text step for the colour change to push out; undoing the colour must leave this
        // text in place.
        Send(MLM_INSERT, const_cast<char*>("text"));
        EXPECT_EQ(Send(step.setMessage, MPFROMLONG(CLR_DARKBLUE)), TRUE);
        EXPECT_EQ(static_cast<LONG>(Send(step.queryMessage)), CLR_DARKBLUE);
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(1, static_cast<USHORT>(step.setMessage)));

        EXPECT_EQ(Send(MLM_UNDO), TRUE);
        EXPECT_EQ(static_cast<LONG>(Send(step.queryMessage)), step.initial);
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(2, static_cast<USHORT>(step.setMessage)));
        EXPECT_NE(Export(), "");  // the text insert before it stays

        EXPECT_EQ(Send(MLM_UNDO), TRUE);
        EXPECT_EQ(static_cast<LONG>(Send(step.queryMessage)), CLR_DARKBLUE);
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(1, static_cast<USHORT>(step.setMessage)));
        Send(MLM_UNDO);
    }
}

// The colour dialog sets the text colour, then the background colour: the
// second is the step.
TEST_F(MleUndoTest, UndoAfterTwoColourChangesRevertsTheSecond)
{
    Send(MLM_SETTEXTCOLOR, MPFROMLONG(CLR_YELLOW));
    Send(MLM_SETBACKCOLOR, MPFROMLONG(CLR_DARKBLUE));
    Send(MLM_UNDO);
    EXPECT_EQ(static_cast<LONG>(Send(MLM_QUERYTEXTCOLOR)), CLR_YELLOW);
    EXPECT_EQ(static_cast<LONG>(Send(MLM_QUERYBACKCOLOR)), CLR_WHITE);
}

// The owner keeps the colours it set; a colour step undone or redone by a
// key never passes through its Undo command, so the control tells it.
TEST_F(MleUndoTest, UndoingAColourStepTellsTheOwnerWhoeverAsked)
{
    // Counts over the whole log, which SetUp emptied, so the numbers below add up: one note for
    // each undo or redo of the colour.
    const auto colourNotes = [] {
        return std::count(Notifications().begin(), Notifications().end(), MLN_UNDOCOLOR);
    };
    Send(MLM_SETBACKCOLOR, MPFROMLONG(CLR_DARKBLUE));
    EXPECT_EQ(colourNotes(), 0) << "setting a colour is the owner's own doing";
    PressKey(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(static_cast<LONG>(Send(MLM_QUERYBACKCOLOR)), CLR_WHITE);
    EXPECT_EQ(colourNotes(), 1);
    PressKey(Qt::Key_Z, Qt::ControlModifier);  // Ctrl+Z undoes the undo
    EXPECT_EQ(static_cast<LONG>(Send(MLM_QUERYBACKCOLOR)), CLR_DARKBLUE);
    EXPECT_EQ(colourNotes(), 2);
    Send(MLM_UNDO);
    EXPECT_EQ(colourNotes(), 3);

    // The typed text takes the place of the colour step, so the undo after it must not add a note.
    Type("x");
    PressKey(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(colourNotes(), 3) << "a text step is no colour step";
}

TEST_F(MleUndoTest, ControlWithoutUndoKeepsNoStep)
{
    // Send and the other helpers work on mle_, so they now address this control. The one from
    // SetUp is still a child of owner_ and goes with it in TearDown.
    mle_ = CreateMle(MLS_DISABLEUNDO);
    Send(MLM_INSERT, const_cast<char*>("text"));
    EXPECT_EQ(Send(MLM_QUERYUNDO), 0u);
    EXPECT_EQ(Send(MLM_UNDO), FALSE);
}

TEST_F(MleUndoTest, ContextMenuUndoTogglesTheStep)
{
    Send(MLM_INSERT, const_cast<char*>("text"));
    std::unique_ptr<QMenu> menu(Widget()->createContextMenu());
    QAction* undo = menu->actions().value(0);
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->text().contains("Undo"));
    undo->trigger();
    EXPECT_EQ(Export(), "");

    // The menu is built anew to get the label for the changed state. The reset deletes the old
    // menu, so the action has to be fetched again before use.
    menu.reset(Widget()->createContextMenu());
    undo = menu->actions().value(0);
    EXPECT_TRUE(undo->text().contains("Redo"));
    undo->trigger();
    EXPECT_EQ(Export(), "text");
}

// A file read anew in place of the text: one step, whose undo gives back the
// old text with its own line breaks, whatever the new one brought.
TEST_F(MleUndoTest, TextReplacedByImportsIsOneStepThatGivesTheOldTextBack)
{
    // 5 + 9000 + 1 + 2 = 9008 bytes, more than a chunk of 4096 or 1000, so one line arrives in
    // several imports.
    const std::string longLine = "say '" + std::string(9000, 'x') + "'\r\n";
    struct ReplaceCase {
        const char* name;
        std::string before;
        std::string after;
        std::size_t chunkSize;
    };
    const std::vector<ReplaceCase> cases{
        {"CrLfByLf", "say 1\r\nsay 2\r\n", "say 3\nsay 4\n", 4096},
        {"LfByCrLf", "a\nb\nc", "x\r\ny\r\n", 4096},
        {"MixedByCrLfInSmallChunks", "a\r\nb\nc\rd\r\n", "one\r\ntwo\r\nthree\r\n", 3},
        {"LongLinesByShortText", longLine + longLine, "exit\r\n", 4096},
        {"ShortTextByLongLines", "exit\n", longLine + "x\n" + longLine, 1000},
        {"ByAnEmptyFile", "say 1\r\n", "", 4096},
        {"EmptyTextByAFile", "", "say 1\r\n", 4096},
    };
    for (const ReplaceCase& replace : cases) {
        SCOPED_TRACE(replace.name);
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import(replace.before);
        Send(MLM_RESETUNDO);
        Send(MLM_SETCHANGED, MPFROMLONG(FALSE));

        // Takes away the old text and announces how many bytes follow; the imports that bring them
        // belong to the same step. For the empty file no import follows, and the step is still
        // reported as MLM_IMPORT.
        Send(MLM_REPLACEBYIMPORT, MPFROMLONG(static_cast<ULONG>(replace.after.size())));
        Import(replace.after, replace.chunkSize);
        // Cleared so that the check after the undo shows the undo itself marking the text as
        // changed.
        Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
        ASSERT_EQ(Export(), replace.after);
        EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(1, MLM_IMPORT));

        EXPECT_EQ(Send(MLM_UNDO), TRUE);
        EXPECT_EQ(Export(), replace.before);
        EXPECT_EQ(Send(MLM_QUERYCHANGED), TRUE);
        if (!replace.before.empty()) {
            EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(2, MLM_IMPORT));
        }

        EXPECT_EQ(Send(MLM_UNDO), TRUE);
        EXPECT_EQ(Export(), replace.after);
    }
}

TEST_F(MleUndoTest, ChangesAfterAReplacementAreStepsOfTheirOwn)
{
    Import("old text\r\n");
    Send(MLM_REPLACEBYIMPORT, MPFROMLONG(0));
    // The file was empty; what is imported later at the same place is
    // another import, not a part of the replacement.
    Send(MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
    Import("later\r\n", 4096, 0);
    EXPECT_EQ(Send(MLM_UNDO), TRUE);
    // An undo that took the replacement back too would show "old text" here.
    EXPECT_EQ(Export(), "");

    // The import that follows brings exactly the 4 bytes announced, so the replacement ends with
    // it and the typed character starts a step of its own.
    Send(MLM_REPLACEBYIMPORT, MPFROMLONG(4));
    Import("new\n");
    Type("!");
    EXPECT_EQ(Send(MLM_QUERYUNDO), MAKELONG(1, WM_CHAR));
    EXPECT_EQ(Send(MLM_UNDO), TRUE);
    EXPECT_EQ(Export(), "new\n");
}

}  // namespace
}  // namespace mle_test
