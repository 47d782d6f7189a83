// Changes to the file made by another program while the user was elsewhere:
// noticed when the window is active again and before every Save, never
// overwritten unseen.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "state/EditorState.h"

#include "pm/codepage.h"
#include "pm/mle.h"
#include "pm/testhooks.h"

#include "resources/ids.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

bool Changed() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0; }

void Type(const std::string& text) { WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text.c_str()), nullptr); }

constexpr ULONG loseStyle = MB_YESNO | MB_WARNING | MB_DEFBUTTON2 | MB_MOVEABLE;

class DiskVersionTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        file = folder + "/proc.cmd";
        WriteFile(file, "say 'mine'\r\n");
        StartProgram(file);
    }

    // The user works in another window (the About box here) while change
    // happens, and comes back; what the script says next is asked then.
    void Elsewhere(ModalScript& script, std::function<void()> change)
    {
        script.onDialog(DLG_ABOUT).run([change](HWND) { change(); }).press(DID_OK);
    }
    void ComeBack() { Command(CMD_ABOUT); }

    static void Expect(ModalScript& script, const std::string& text, ULONG style, ULONG answer)
    {
        script.onMessageBox().expectText(text).expectStyle(style).answer(answer);
    }
    std::string Changed_() const { return file + " was changed by another program. Load the new version?"; }
    std::string ChangedLose() const
    {
        return file + " was changed by another program. Load the new version? The changes made in Quillet would be replaced; Undo brings them back.";
    }
    std::string SaveOver() const
    {
        return file + " was changed by another program since Quillet loaded or saved it. Save over it?";
    }
    void Theirs(const std::string& text) const
    {
        // Another editor saves as careful editors do: a new file renamed over
        // the old one.
        WriteFile(file + ".new", text);
        fs::rename(file + ".new", file);
    }
    void Discard() { WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr); }
    // The program started afresh on the file as it is now.
    void Restart()
    {
        StopProgram();
        ResetEditorState();
        StartProgram(file);
    }

    std::string file;
};

// Unchanged text: Yes loads the new version, unchanged; No keeps the text and
// asks no more until the file changes again.
TEST_F(DiskVersionTest, AnUnchangedTextIsOfferedTheNewVersion)
{
    {
        ModalScript script;
        Elsewhere(script, [&] { WriteFile(file, "say 'theirs'\r\n"); });
        Expect(script, Changed_(), MB_YESNO | MB_QUERY | MB_MOVEABLE, MBID_NO);
        ComeBack();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(EditText(), "say 'mine'\r\n");
    {
        ModalScript script;
        Elsewhere(script, [] {});
        ComeBack();
        EXPECT_TRUE(script.finished()) << "asked once per change";
    }
    {
        ModalScript script;
        Elsewhere(script, [&] { Theirs("say 'theirs again'\r\n"); });
        Expect(script, Changed_(), MB_YESNO | MB_QUERY | MB_MOVEABLE, MBID_YES);
        ComeBack();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(EditText(), "say 'theirs again'\r\n");
    EXPECT_FALSE(Changed());
    EXPECT_STREQ(fileName, file.c_str());
}

// Changed text: the question says what would be lost, with No first; No
// keeps the user's text, and Save then asks before it writes over theirs.
TEST_F(DiskVersionTest, AChangedTextIsNotDroppedForTheNewVersion)
{
    Type("/* mine */ ");
    {
        ModalScript script;
        Elsewhere(script, [&] { Theirs("say 'theirs'\r\n"); });
        Expect(script, ChangedLose(), loseStyle, MBID_NO);
        ComeBack();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(EditText(), "/* mine */ say 'mine'\r\n");
    EXPECT_TRUE(Changed());
    {
        ModalScript script;
        Expect(script, SaveOver(), loseStyle, MBID_NO);
        Command(CMD_SAVE);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(ReadFile(file), "say 'theirs'\r\n");
    EXPECT_TRUE(Changed());
    {
        ModalScript script;
        Expect(script, SaveOver(), loseStyle, MBID_YES);
        Command(CMD_SAVE);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(ReadFile(file), "/* mine */ say 'mine'\r\n");
    EXPECT_FALSE(Changed());
    // Saved, the file is the text's again: the next Save asks nothing.
    Type("x");
    ModalScript none;
    Command(CMD_SAVE);
    EXPECT_TRUE(none.finished());
}

// The new version is one step that Undo takes back, from the Edit menu or
// from a key to the control: the text comes back as it was, line ends and
// all, marked changed, and Save writes it without asking about the change
// on the disk that the user has already seen.
TEST_F(DiskVersionTest, UndoTakesTheNewVersionBack)
{
    struct UndoWay {
        const char* name;
        std::function<void()> undo;
    };
    // A key goes where the user's would: to the focused control, once the
    // user has clicked into the text.
    auto key = [this](Qt::Key key, Qt::KeyboardModifier modifier) {
        WinSetActiveWindow(HWND_DESKTOP, Frame());
        WinSetFocus(HWND_DESKTOP, hwndEdit);
        PmPumpMessages();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifier);
    };
    const std::vector<UndoWay> ways{
        {"Edit menu", [this] { Command(CMD_UNDO); }},
        {"Alt+Backspace", [&] { key(Qt::Key_Backspace, Qt::AltModifier); }},
        {"Ctrl+Z", [&] { key(Qt::Key_Z, Qt::ControlModifier); }},
    };
    for (const UndoWay& way : ways) {
        for (bool edited : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (edited ? ", changed text" : ", unchanged text"));
            WriteFile(file, "say 'mine'\r\n");
            Restart();
            if (edited) Type("/* mine */ ");
            const std::string mine = EditText();
            {
                ModalScript script;
                Elsewhere(script, [&] { Theirs("say 'theirs'\nsay 'more'\n"); });
                if (edited)
                    Expect(script, ChangedLose(), loseStyle, MBID_YES);
                else
                    Expect(script, Changed_(), MB_YESNO | MB_QUERY | MB_MOVEABLE, MBID_YES);
                ComeBack();
                EXPECT_TRUE(script.finished());
            }
            EXPECT_EQ(EditText(), "say 'theirs'\nsay 'more'\n");
            EXPECT_FALSE(Changed());

            way.undo();
            PmPumpMessages();
            EXPECT_EQ(EditText(), mine);
            EXPECT_TRUE(Changed());
            {
                ModalScript script;
                Elsewhere(script, [] {});
                ComeBack();
                Command(CMD_SAVE);
                EXPECT_TRUE(script.finished()) << "the change on the disk was seen: Save asks nothing";
            }
            EXPECT_EQ(ReadFile(file), mine);
            EXPECT_FALSE(Changed());
        }
    }
}

// A new version in another code page than the text's is read in its own and
// saved in it. Undo cannot give the old text back with its code page, so
// such a reload is no undo step; a reload that fails leaves the old text in
// the code page it came in.
TEST_F(DiskVersionTest, ANewVersionInAnotherCodePageIsReadInItsOwn)
{
    const std::string euro = "say 'mine \xe2\x82\xac'\r\n";  // UTF-8, and no place for it in 850
    const std::string os2 = "say 'Gr\x81\xe1" "e \xc9\xcd\xbb'\r\n";  // code page 850 bytes
    struct Case {
        const char* name;
        std::string mine;
        ULONG myCodePage;
        std::string theirs;
        ULONG theirCodePage;
    };
    const std::vector<Case> cases{
        {"UTF-8 text, code page 850 file", euro, CP_UTF8, os2, CP_850},
        {"code page 850 text, UTF-8 file", os2, CP_850, euro, CP_UTF8},
    };
    auto codePage = [] { return static_cast<ULONG>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCODEPAGE, nullptr, nullptr))); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        WriteFile(file, c.mine);
        Restart();
        ASSERT_EQ(codePage(), c.myCodePage);
        {
            ModalScript script;
            Elsewhere(script, [&] { Theirs(c.theirs); });
            Expect(script, Changed_(), MB_YESNO | MB_QUERY | MB_MOVEABLE, MBID_YES);
            ComeBack();
            EXPECT_TRUE(script.finished());
        }
        EXPECT_EQ(codePage(), c.theirCodePage);
        EXPECT_EQ(EditText(), c.theirs);
        EXPECT_FALSE(Changed());
        {
            ModalScript script;
            script.onMessageBox().expectText("Undo failed.").answer(MBID_OK);
            Command(CMD_UNDO);
            EXPECT_TRUE(script.finished()) << "no undo step across code pages";
        }
        EXPECT_EQ(EditText(), c.theirs);
        Type("/* x */ ");
        Command(CMD_SAVE);
        EXPECT_EQ(ReadFile(file), "/* x */ " + c.theirs);

        // The same change, but the file is gone when it is read.
        fs::remove_all(file);
        WriteFile(file, c.mine);
        Restart();
        Type("/* mine */ ");
        {
            ModalScript script;
            Elsewhere(script, [&] { Theirs(c.theirs); });
            script.onMessageBox().expectText(ChangedLose()).run([&](HWND) { fs::remove(file); }).answer(MBID_YES);
            script.onMessageBox().answer(MBID_OK);
            ComeBack();
            EXPECT_TRUE(script.finished());
        }
        EXPECT_EQ(codePage(), c.myCodePage);
        EXPECT_EQ(EditText(), "/* mine */ " + c.mine);
        EXPECT_TRUE(Changed());
        Discard();
    }
    fs::remove_all(file);
}

// The file gone, or become unreadable, between the question and the read:
// the text stays as it was, marked changed since the disk holds something
// else, and the user is told.
TEST_F(DiskVersionTest, ANewVersionThatCannotBeReadLeavesTheTextAsItWas)
{
    struct Failure {
        const char* name;
        std::function<void(const std::string&)> happen;
    };
    const std::vector<Failure> failures{
        {"deleted", [](const std::string& path) { fs::remove(path); }},
        {"a folder now", [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        fs::remove_all(file);
        WriteFile(file, "say 'mine'\r\n");
        Restart();
        Type("/* mine */ ");
        {
            ModalScript script;
            Elsewhere(script, [&] { Theirs("say 'theirs'\r\n"); });
            script.onMessageBox()
                .expectText(ChangedLose())
                .run([&](HWND) { failure.happen(file); })
                .answer(MBID_YES);
            Expect(script,
                   "The new version of " + file +
                       " could not be read. Quillet keeps the text it had and marks it changed.",
                   MB_OK | MB_WARNING | MB_MOVEABLE, MBID_OK);
            ComeBack();
            EXPECT_TRUE(script.finished());
        }
        EXPECT_EQ(EditText(), "/* mine */ say 'mine'\r\n");
        EXPECT_TRUE(Changed());
        {
            ModalScript script;
            Elsewhere(script, [] {});
            ComeBack();
            EXPECT_TRUE(script.finished()) << "what the disk holds was said once";
        }
        Discard();
    }
    fs::remove_all(file);
}

// A change made while the user stayed in the window is caught by Save.
TEST_F(DiskVersionTest, SaveAsksBeforeItWritesOverAnotherProgramsChange)
{
    Type("/* mine */ ");
    WriteFile(file, "say 'theirs'\r\n");
    ModalScript script;
    Expect(script, SaveOver(), loseStyle, MBID_NO);
    Command(CMD_SAVE);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(ReadFile(file), "say 'theirs'\r\n");
    Discard();
}

// A file deleted or moved away: said once, the text is kept and marked
// changed, and Save writes it back without asking.
TEST_F(DiskVersionTest, ADeletedFileIsSaidOnceAndSaveWritesItBack)
{
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved away" : "deleted");
        {
            ModalScript script;
            Elsewhere(script, [&] { moved ? fs::rename(file, file + ".moved") : void(fs::remove(file)); });
            Expect(script,
                   file + " was deleted or moved away. Quillet keeps the text and marks it changed, so that Save "
                          "writes it back.",
                   MB_OK | MB_INFORMATION | MB_MOVEABLE, MBID_OK);
            ComeBack();
            EXPECT_TRUE(script.finished());
        }
        EXPECT_TRUE(Changed());
        EXPECT_EQ(EditText(), "say 'mine'\r\n");
        {
            ModalScript script;
            Elsewhere(script, [] {});
            ComeBack();
            Command(CMD_SAVE);
            EXPECT_TRUE(script.finished()) << "said once, and Save asks nothing";
        }
        EXPECT_EQ(ReadFile(file), "say 'mine'\r\n");
        EXPECT_FALSE(Changed());
    }
}

// A kept text offered after its file changed on the disk: taking it is not
// a licence to write over the newer file unseen.
TEST_F(DiskVersionTest, AKeptTextWhoseFileChangedSinceAsksBeforeSave)
{
    Type("/* kept */ ");
    raise(SIGTERM);
    PmPumpMessages();
    StopProgram();
    ResetEditorState();
    Theirs("say 'a line added later'\r\n");
    {
        ModalScript script;
        script.onMessageBox().answer(MBID_YES);  // the kept text's offer
        // The window, active again once the offer is answered, sees the
        // change made since the text was kept.
        Expect(script, ChangedLose(), loseStyle, MBID_NO);
        StartProgram();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(EditText(), "/* kept */ say 'mine'\r\n");
    ModalScript script;
    Expect(script, SaveOver(), loseStyle, MBID_NO);
    Command(CMD_SAVE);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(ReadFile(file), "say 'a line added later'\r\n");
    Discard();
}

}  // namespace
