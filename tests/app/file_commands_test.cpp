// The File menu's commands through the real file dialog and message boxes:
// what each leaves in the edit control, in fileName, on the title and on disk.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "DialogItems.h"
#include "EditControl.h"
#include "FileContents.h"
#include "SmallDisk.h"

#include "editing/FileCommands.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/stddlg.h"
#include "pm/testhooks.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>

#include <grp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const changedQuestion = "The file has changed, do you want to save it?";
const char* const overwriteQuestion = "The file exist. Do you want to overwrite it?";

void Type(const std::string& text)
{
    WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text.c_str()), nullptr);
}

bool Changed() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0; }

FILEDLG* RecordOf(HWND dialog) { return static_cast<FILEDLG*>(WinQueryWindowPtr(dialog, QWL_USER)); }

class FileCommandsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        previousDirectory = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previousDirectory);
        AppFixture::TearDown();
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    // The file dialog, answered with a typed name and OK.
    static void Choose(ModalScript& script, const std::string& title, const std::string& name,
                       std::string* startedFrom = nullptr)
    {
        script.onDialog(100).expectTitle(title).run([startedFrom](HWND dialog) {
            if (startedFrom) *startedFrom = RecordOf(dialog)->szFullFile;
        }).setText(DID_FILENAME_ED, name).press(DID_OK_PB);
    }
    static void CancelDialog(ModalScript& script, const std::string& title)
    {
        script.onDialog(100).expectTitle(title).press(DID_CANCEL_PB);
    }
    static void Answer(ModalScript& script, const std::string& question, ULONG mbid)
    {
        script.onMessageBox().expectText(question).expectTitle("").expectStyle(MB_YESNOCANCEL | MB_ICONQUESTION).answer(mbid);
    }

    // Opens path through the Open command; a changed text is dropped.
    void OpenThroughTheDialog(const std::string& path)
    {
        ModalScript script;
        if (Changed()) Answer(script, changedQuestion, MBID_NO);
        Choose(script, "Open File", path);
        Command(102);
        EXPECT_TRUE(script.finished());
        ASSERT_STREQ(fileName, path.c_str());
    }
    // Saves a changed text on a disk that fills up: message 9, and the text
    // stays changed.
    void SaveExpectingMessageNine()
    {
        ModalScript script;
        script.onMessageBox().expectTitle("Quillet").expectText("Cannot write to file.").answer(MBID_OK);
        Command(110);
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(Changed());
    }

    void ReadOnlyChecks(const std::string& dir);
    void InPlaceChecks(const std::string& dir);

    fs::path previousDirectory;
};

TEST_F(FileCommandsTest, OpenStartsFromTheDocumentsFolderAndLoadsTheFileUnchanged)
{
    fs::create_directories(Path("procs"));
    WriteFile(Path("procs/a.cmd"), "/* a */\r\nsay 'a'\r\n");
    WriteFile(Path("procs/b.cmd"), "say 'b'\r\n");
    StartProgram();
    {
        std::string startedFrom;
        ModalScript script;
        Choose(script, "Open File", Path("procs/a.cmd"), &startedFrom);
        Command(102);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(startedFrom, "*.CMD");  // untitled: the current directory
    }
    EXPECT_STREQ(fileName, Path("procs/a.cmd").c_str());
    EXPECT_EQ(EditText(), "/* a */\r\nsay 'a'\r\n");
    EXPECT_FALSE(Changed());
    EXPECT_EQ(Title(), "Quillet for OS/2 - " + [&] { std::string t = Path("procs/a.cmd"); for (char& c : t) c = static_cast<char>(toupper(c)); return t; }());
    {
        std::string startedFrom;
        ModalScript script;
        Choose(script, "Open File", "b.cmd", &startedFrom);
        Command(102);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(startedFrom, Path("procs/*.CMD"));
    }
    EXPECT_STREQ(fileName, Path("procs/b.cmd").c_str());
    EXPECT_EQ(EditText(), "say 'b'\r\n");
}

// Open and Import offer every REXX type, *.CMD first and chosen, and each
// type lists its files whatever the case of their names.
TEST_F(FileCommandsTest, OpenAndImportOfferEachRexxTypeWithCmdFirst)
{
    using Names = std::vector<std::string>;
    // A folder of its own: the test's folder also holds the settings.
    fs::create_directories(Path("procs"));
    for (const char* name : {"a.cmd", "B.CMD", "c.rex", "d.REXX", "e.rx", "f.txt", "g.rexx.bak"})
        WriteFile(Path("procs/") + name, "");
    fs::current_path(Path("procs"));
    const struct {
        const char* type;
        Names files;
    } types[] = {
        {"*.CMD", {"a.cmd", "B.CMD"}},
        {"*.REX", {"c.rex"}},
        {"*.REXX", {"d.REXX"}},
        {"*.RX", {"e.rx"}},
        {"REXX procedures (*.CMD;*.REX;*.REXX;*.RX)", {"a.cmd", "B.CMD", "c.rex", "d.REXX", "e.rx"}},
        {"<All Files>", {"a.cmd", "B.CMD", "c.rex", "d.REXX", "e.rx", "f.txt", "g.rexx.bak"}},
    };
    StartProgram();
    for (USHORT command : {USHORT(102), USHORT(103)}) {
        SCOPED_TRACE(command == 102 ? "Open" : "Import");
        ModalScript script;
        script.onDialog(100).run([&](HWND dialog) {
            Names offered;
            for (const auto& type : types) offered.push_back(type.type);
            EXPECT_EQ(dialog_items::Items(dialog, DID_FILTER_CB), offered);
            const SHORT chosen = SHORT1FROMMR(WinSendDlgItemMsg(dialog, DID_FILTER_CB, LM_QUERYSELECTION,
                                                                 MPFROMSHORT(LIT_FIRST), nullptr));
            EXPECT_EQ(chosen, 0) << "*.CMD is the type chosen";
            for (std::size_t index = 0; index < std::size(types); ++index) {
                WinSendDlgItemMsg(dialog, DID_FILTER_CB, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(index)),
                                  MPFROMSHORT(TRUE));
                EXPECT_EQ(dialog_items::Items(dialog, DID_FILES_LB), types[index].files) << types[index].type;
            }
        }).press(DID_CANCEL_PB);
        Command(command);
        EXPECT_TRUE(script.finished());
    }
}

TEST_F(FileCommandsTest, ImportInsertsAtTheCursorKeepsTheNameAndMarksTheDocumentChanged)
{
    WriteFile(Path("main.cmd"), "AB");
    WriteFile(Path("part.cmd"), "xy\r\n");
    StartProgram(Path("main.cmd"));
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(1), MPFROMLONG(1));
    ModalScript script;  // no question, though nothing asks about saving here anyway
    Choose(script, "Open File", Path("part.cmd"));
    Command(103);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), "Axy\r\nB");
    EXPECT_STREQ(fileName, Path("main.cmd").c_str());
    EXPECT_TRUE(Changed());
}

TEST_F(FileCommandsTest, ImportAsksNothingAboutUnsavedText)
{
    WriteFile(Path("part.cmd"), "x");
    StartProgram();
    Type("typed");
    ModalScript script;
    Choose(script, "Open File", Path("part.cmd"));
    Command(103);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), "typedx");
}

TEST_F(FileCommandsTest, SaveOfAnUntitledDocumentRunsSaveAs)
{
    StartProgram();
    Type("say 1\r\nsay 2");
    {
        ModalScript script;
        Choose(script, "Save File", Path("new.cmd"));
        Command(110);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(ReadFile(Path("new.cmd")), "say 1\r\nsay 2");
    EXPECT_STREQ(fileName, Path("new.cmd").c_str());
    EXPECT_FALSE(Changed());
}

TEST_F(FileCommandsTest, SaveAsOverAnExistingFileAsksAndNoStartsAgainFromTheChosenName)
{
    WriteFile(Path("old.cmd"), "old text");
    WriteFile(Path("other.cmd"), "other text");
    StartProgram();
    Type("new text");
    // No: the dialog opens again from the name just chosen; Cancel then
    // leaves everything as it was.
    {
        std::string secondStart;
        ModalScript script;
        Choose(script, "Save File", Path("old.cmd"));
        Answer(script, overwriteQuestion, MBID_NO);
        Choose(script, "Save File", Path("other.cmd"), &secondStart);
        Answer(script, overwriteQuestion, MBID_CANCEL);
        Command(111);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(secondStart, Path("old.cmd"));
    }
    EXPECT_EQ(ReadFile(Path("old.cmd")), "old text");
    EXPECT_EQ(ReadFile(Path("other.cmd")), "other text");
    EXPECT_STREQ(fileName, "");
    EXPECT_EQ(Title(), "Quillet for OS/2 - <untitled>");
    EXPECT_TRUE(Changed());
    // Yes saves, and the title shows the new name.
    {
        ModalScript script;
        Choose(script, "Save File", Path("old.cmd"));
        Answer(script, overwriteQuestion, MBID_YES);
        Command(111);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(ReadFile(Path("old.cmd")), "new text");
    EXPECT_STREQ(fileName, Path("old.cmd").c_str());
    EXPECT_NE(Title().find("OLD.CMD"), std::string::npos);
    EXPECT_FALSE(Changed());
}

TEST_F(FileCommandsTest, SaveAsCancelledInTheDialogChangesNothing)
{
    WriteFile(Path("a.cmd"), "a");
    StartProgram(Path("a.cmd"));
    Type("b");
    ModalScript script;
    CancelDialog(script, "Save File");
    Command(111);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(ReadFile(Path("a.cmd")), "a");
    EXPECT_STREQ(fileName, Path("a.cmd").c_str());
    EXPECT_TRUE(Changed());
}

// Yes to the question, then Cancel in the Save As dialog: the command still
// goes on. Cancel to the question stops it.
TEST_F(FileCommandsTest, TheChangedQuestionGatesNewAndOpen)
{
    WriteFile(Path("a.cmd"), "from a");
    StartProgram();
    Type("unsaved");
    {
        ModalScript script;
        Answer(script, changedQuestion, MBID_CANCEL);
        Command(101);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(EditText(), "unsaved");
    }
    {
        ModalScript script;
        Answer(script, changedQuestion, MBID_CANCEL);
        Command(102);  // no dialog follows
        EXPECT_TRUE(script.finished());
    }
    {
        // Yes whose save did not happen counts as Cancel: the text stays.
        ModalScript script;
        Answer(script, changedQuestion, MBID_YES);
        CancelDialog(script, "Save File");
        Command(102);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(EditText(), "unsaved");
        EXPECT_TRUE(Changed());
    }
    {
        ModalScript script;
        Answer(script, changedQuestion, MBID_NO);
        Choose(script, "Open File", Path("a.cmd"));
        Command(102);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(EditText(), "from a");
    }
    Type("more");
    {
        ModalScript script;
        Answer(script, changedQuestion, MBID_YES);  // titled: saved at once
        Command(101);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(ReadFile(Path("a.cmd")), "morefrom a");
    EXPECT_EQ(EditText(), "");
    EXPECT_STREQ(fileName, "");
    EXPECT_FALSE(Changed());
    // An unchanged document is never asked about.
    ModalScript none;
    Command(101);
    EXPECT_TRUE(none.finished());
}

// A loop that ended without Exit or Close asks when the window object goes,
// while the window is still there. Cancel can no longer keep the program
// running there; it only skips the settings, and so does a Yes whose Save
// As is cancelled. (Exit and Close ask earlier: see unsaved_text_test.cpp.)
TEST_F(FileCommandsTest, TheQuestionAtExitDecidesOnlyWhatIsSaved)
{
    const std::string settings = folder + "/QUILLET.INI";
    {
        StartProgram();
        Type("unsaved");
        fs::remove(settings);
        ModalScript script;
        script.onMessageBox().expectText(changedQuestion).run([](HWND) {
            EXPECT_TRUE(WinIsWindowVisible(hwndFrame));
        }).answer(MBID_CANCEL);
        StopProgram();
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(fs::exists(settings)) << "Cancel skips the settings";
    }
    {
        StartProgram();
        Type("unsaved");
        fs::remove(settings);
        ModalScript script;
        Answer(script, changedQuestion, MBID_YES);
        CancelDialog(script, "Save File");
        StopProgram();
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(fs::exists(settings));
    }
}

TEST_F(FileCommandsTest, SavingAnEmptyDocumentLeavesAnEmptyFileAndTheChangedMark)
{
    WriteFile(Path("a.cmd"), "something");
    StartProgram(Path("a.cmd"));
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(9));
    WinSendMsg(hwndEdit, MLM_CLEAR, nullptr, nullptr);
    ASSERT_TRUE(Changed());
    Command(110);
    EXPECT_EQ(ReadFile(Path("a.cmd")), "");
    EXPECT_TRUE(Changed());
}

// Files in and out unedited, byte for byte: chunk edges, a last line without
// a line end, LF-only lines and bytes that are not UTF-8.
TEST_F(FileCommandsTest, UneditedFilesRoundTripByteForByte)
{
    std::string crlf4096;
    while (crlf4096.size() < 4096) crlf4096 += "say 'line'\r\n";
    crlf4096.resize(4094);
    crlf4096 += "\r\n";
    std::string crlf4097 = crlf4096 + "x";
    std::string split = std::string(4095, 'a') + "\r\nb";  // CR LF across the chunk edge
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"4096 bytes", crlf4096},
        {"4097 bytes", crlf4097},
        {"line end split across chunks", split},
        {"last line without a line end", "say 1\r\nsay 2"},
        {"LF only", "#!/usr/bin/env regina\nsay 'hi'\nexit 0\n"},
        {"not UTF-8", std::string("say '\xe9t\xe9'\r\n\x80\xff\x00 end\r\n", 17)},
        {"empty", ""},
    };
    StartProgram();
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        WriteFile(Path("f.cmd"), file.bytes);
        {
            ModalScript script;
            Choose(script, "Open File", Path("f.cmd"));
            Command(102);
            EXPECT_TRUE(script.finished());
        }
        EXPECT_EQ(EditText().size(), file.bytes.size());
        // Another program's change is written over only when the user says so.
        WriteFile(Path("f.cmd"), "clobbered in between, and longer than every file above? no, but it differs");
        ModalScript script;
        script.onMessageBox()
            .expectText(Path("f.cmd") + " was changed by another program since Quillet loaded or saved it. Save over it?")
            .answer(MBID_YES);
        Command(110);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(ReadFile(Path("f.cmd")), file.bytes);
    }
}

TEST_F(FileCommandsTest, LastLineWithoutALineEndIsTheLastLine)
{
    WriteFile(Path("a.cmd"), "one\r\ntwo\r\nthree");
    StartProgram(Path("a.cmd"));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYLINECOUNT, nullptr, nullptr)), 3u);
}

TEST_F(FileCommandsTest, ShorterTextReplacesALongerFileWhole)
{
    WriteFile(Path("a.cmd"), std::string(10000, 'x'));
    StartProgram(Path("a.cmd"));
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(10000));
    WinSendMsg(hwndEdit, MLM_CLEAR, nullptr, nullptr);
    Type("short\r\n");
    Command(110);
    EXPECT_EQ(ReadFile(Path("a.cmd")), "short\r\n");
}

TEST_F(FileCommandsTest, AMissingFileOnTheCommandLineGivesMessageFourAndAnUntitledWindow)
{
    ModalScript script;
    script.onMessageBox().expectTitle("Quillet").expectText("Cannot open input file.").expectStyle(0x4020).answer(MBID_OK);
    StartProgram(Path("missing.cmd"));
    EXPECT_TRUE(script.finished());
    EXPECT_STREQ(fileName, "");
    EXPECT_EQ(Title(), "Quillet for OS/2 - <untitled>");
    EXPECT_EQ(EditText(), "");
}

TEST_F(FileCommandsTest, SaveKeepsTheFilesModeAndWritesThroughALink)
{
    fs::create_directories(Path("docs"));
    WriteFile(Path("docs/real.cmd"), "old");
    const fs::perms mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    fs::permissions(Path("docs/real.cmd"), mode);
    fs::create_symlink(Path("docs/real.cmd"), Path("docs/link.cmd"));
    StartProgram(Path("docs/link.cmd"));
    Type("new ");
    Command(110);
    EXPECT_TRUE(fs::is_symlink(Path("docs/link.cmd")));
    EXPECT_EQ(ReadFile(Path("docs/real.cmd")), "new old");
    EXPECT_EQ(fs::status(Path("docs/real.cmd")).permissions(), mode);
    for (const auto& entry : fs::directory_iterator(Path("docs"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "real.cmd" || name == "link.cmd") << "left behind: " << name;
    }
}

// A disk that fills up while saving: the old file keeps every byte, message 9
// is shown and the document stays changed.
TEST_F(FileCommandsTest, AFullDiskKeepsTheOldFile)
{
    const std::string mountPoint = Path("small");
    fs::create_directories(mountPoint);
    if (geteuid() != 0 || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root (or CAP_SYS_ADMIN); the full-disk case was not run";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string file = mountPoint + "/proc.cmd";
    const std::string old = std::string(20000, 'o') + "\r\n";
    WriteFile(file, old);
    WriteFile(mountPoint + "/filler", std::string(30000, 'f'));
    StartProgram(file);
    Type(std::string(30000, 'n'));
    ModalScript script;
    script.onMessageBox().expectTitle("Quillet").expectText("Cannot write to file.").answer(MBID_OK);
    Command(110);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_TRUE(Changed());
    for (const auto& entry : fs::directory_iterator(mountPoint)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "proc.cmd" || name == "filler") << "left behind: " << name;
    }
}

// Fills the disk but for one page.
void FillLeavingOnePage(const std::string& disk)
{
    FILE* filler = std::fopen((disk + "/filler").c_str(), "wbe");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'f');
    long filled = 0;
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0)
        filled += static_cast<long>(block.size());
    std::fclose(filler);
    fs::resize_file(disk + "/filler", static_cast<std::uintmax_t>(filled > 4096 ? filled - 4096 : 0));
}

// Saving a file with a second name writes into the file, so both names show
// the new text; on a disk that fills up, both keep the old one.
TEST_F(FileCommandsTest, SavingAHardLinkedFileChangesEveryName)
{
    WriteFile(Path("a.cmd"), "say 'old'\r\n");
    fs::create_hard_link(Path("a.cmd"), Path("other.cmd"));
    StartProgram(Path("a.cmd"));
    Type("/* new */ ");
    Command(110);
    EXPECT_FALSE(Changed());
    EXPECT_EQ(ReadFile(Path("a.cmd")), "/* new */ say 'old'\r\n");
    EXPECT_EQ(ReadFile(Path("other.cmd")), ReadFile(Path("a.cmd")));

    if (const std::string why = MountSmallDisk(Path("disk")); !why.empty())
        GTEST_SKIP() << why << "; the full-disk case was not run";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{Path("disk")};
    const std::string old = std::string(6000, 'o') + "\r\n";
    WriteFile(Path("disk/linked.cmd"), old);
    fs::create_hard_link(Path("disk/linked.cmd"), Path("disk/other.cmd"));
    FillLeavingOnePage(Path("disk"));
    OpenThroughTheDialog(Path("disk/linked.cmd"));
    Type(std::string(30000, 'n'));
    SaveExpectingMessageNine();
    EXPECT_TRUE(ReadFile(Path("disk/linked.cmd")) == old);
    EXPECT_TRUE(ReadFile(Path("disk/other.cmd")) == old);
    for (const auto& entry : fs::directory_iterator(Path("disk"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "linked.cmd" || name == "other.cmd" || name == "filler") << "left behind: " << name;
    }
    // The backup went to the Quillet folder, and went again.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".bak") << "backup left behind: " << entry.path();
}

// A write that fails in the middle of a large block of the save (here at the
// file-size limit, which fails a write with EFBIG without a full disk): the
// old file keeps every byte, message 9 is shown and the text stays changed.
TEST_F(FileCommandsTest, AWriteFailingInsideALargeBlockKeepsTheOldFile)
{
    const std::string file = Path("big.cmd");
    std::string old;
    for (int line = 0; old.size() < 3 * 1024 * 1024; ++line)
        old += "say 'line " + std::to_string(line) + "'\r\n";
    WriteFile(file, old);
    StartProgram(file);
    Type("/* new */ ");
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 1536 * 1024 + 123;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ModalScript script;
    script.onMessageBox().expectTitle("Quillet").expectText("Cannot write to file.").answer(MBID_OK);
    Command(110);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(ReadFile(file) == old) << "the old file changed";
    EXPECT_TRUE(Changed());
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind(".big.cmd", 0), 0u) << "left behind: " << name;
    }
}

// Read-only cases need a user whom permission bits bind. Run as root, the
// test runs itself again as "nobody" on files root prepared.
void FileCommandsTest::ReadOnlyChecks(const std::string& dir)
{
    const std::string readOnlyFile = dir + "/ro.cmd";
    const std::string lockedFolder = dir + "/locked";
    ModalScript script;
    script.onMessageBox().expectText("Cannot open output file.").answer(MBID_OK);
    Type("changed ");
    Command(110);  // the document is ro.cmd
    EXPECT_EQ(ReadFile(readOnlyFile), "read only");
    EXPECT_TRUE(Changed());
    script.onDialog(100).setText(DID_FILENAME_ED, lockedFolder + "/new.cmd").press(DID_OK_PB);
    script.onMessageBox().expectText("Cannot open output file.").answer(MBID_OK);
    Command(111);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(fs::exists(lockedFolder + "/new.cmd"));
    EXPECT_STREQ(fileName, readOnlyFile.c_str());
}

// Runs one test of this program again as "nobody" (and a member of group,
// when given), with dir in the environment variable variable. The test's
// exit status, or -1 when it cannot run as nobody from here.
int RunAsNobody(const std::string& test, const char* variable, const std::string& dir, gid_t group = 0)
{
    char self[512];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = '\0';
    if (access(self, R_OK | X_OK) != 0) return -1;
    const std::string filter = "--gtest_filter=FileCommandsTest." + test;
    pid_t child = fork();
    if (child == 0) {
        setenv(variable, dir.c_str(), 1);
        setenv("HOME", "/tmp", 1);
        unsetenv("XDG_RUNTIME_DIR");
        if (setgroups(group != 0 ? 1 : 0, &group) != 0 || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0)
            _exit(126);
        execl(self, self, filter.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return 128;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

// Removes a test's folder, made writable again, at the end of the test.
struct RemoveAtEnd {
    std::string at;
    ~RemoveAtEnd()
    {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(at, ignored))
            if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(at, ignored);
    }
};

TEST_F(FileCommandsTest, ReadOnlyChildRun)
{
    const char* dir = getenv("QUILLET_READONLY_CHILD");
    if (!dir) GTEST_SKIP() << "runs only as the child of ReadOnlyFileAndFolderAreRefused";
    StartProgram(std::string(dir) + "/ro.cmd");
    ReadOnlyChecks(dir);
}

TEST_F(FileCommandsTest, ReadOnlyFileAndFolderAreRefused)
{
    const std::string dir = "/tmp/quillet-readonly-" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/locked");
    WriteFile(dir + "/ro.cmd", "read only");
    fs::permissions(dir + "/ro.cmd", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                         fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(dir, fs::perms::all);
    RemoveAtEnd cleanup{dir};
    if (geteuid() != 0) {
        StartProgram(dir + "/ro.cmd");
        ReadOnlyChecks(dir);
        return;
    }
    const int status = RunAsNobody("ReadOnlyChildRun", "QUILLET_READONLY_CHILD", dir);
    if (status < 0)
        GTEST_SKIP() << "the test program cannot be run as nobody from here (a folder on its path is closed)";
    EXPECT_EQ(status, 0) << "the run as nobody failed; run ReadOnlyChildRun as a non-root user to see why";
}

// Saves that must write into the file, as a user whom permission bits bind:
// a group-writable file of another user keeps its owner, a writable file in
// a read-only folder is saved, and on a disk that fills up both get their old
// bytes back, with message 9.
constexpr gid_t sharedGroup = 4242;

void FileCommandsTest::InPlaceChecks(const std::string& dir)
{
    const std::string groupFile = dir + "/shared/group.cmd";
    const std::string lockedFile = dir + "/locked/doc.cmd";
    StartProgram(groupFile);
    Type("/* mine */ ");
    Command(110);
    EXPECT_FALSE(Changed());
    EXPECT_EQ(ReadFile(groupFile), "/* mine */ say 'group'\r\n");
    struct stat info {};
    ASSERT_EQ(stat(groupFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u) << "the file was given to the user who saved it";
    EXPECT_EQ(info.st_gid, sharedGroup);

    OpenThroughTheDialog(lockedFile);
    Type("/* saved */ ");
    Command(110);
    EXPECT_FALSE(Changed());
    EXPECT_EQ(ReadFile(lockedFile), "/* saved */ say 'locked'\r\n");

    const std::string old = std::string(6000, 'o') + "\r\n";
    for (const char* name : {"group.cmd", "locked/doc.cmd"}) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/disk/" + name;
        OpenThroughTheDialog(path);
        Type(std::string(30000, 'n'));
        SaveExpectingMessageNine();
        EXPECT_TRUE(ReadFile(path) == old) << "the old bytes did not come back";
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".bak") << "backup left behind: " << entry.path();
}

TEST_F(FileCommandsTest, InPlaceChildRun)
{
    const char* dir = getenv("QUILLET_IN_PLACE_CHILD");
    if (!dir) GTEST_SKIP() << "runs only as the child of SavesThatMustWriteIntoTheFileWorkAsAnotherUser";
    InPlaceChecks(dir);
}

TEST_F(FileCommandsTest, SavesThatMustWriteIntoTheFileWorkAsAnotherUser)
{
    if (geteuid() != 0) GTEST_SKIP() << "files of another user can be made only as root";
    const std::string dir = "/tmp/quillet-in-place-" + std::to_string(getpid());
    fs::remove_all(dir);
    RemoveAtEnd cleanup{dir};
    if (const std::string why = MountSmallDisk(dir + "/disk"); !why.empty()) GTEST_SKIP() << why;
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{dir + "/disk"};
    fs::permissions(dir, fs::perms::all);
    const std::string old = std::string(6000, 'o') + "\r\n";
    // Files of root that the group may write, in folders anyone may write.
    for (const std::string& shared : {dir + "/shared", dir + "/disk"}) {
        fs::create_directories(shared);
        fs::permissions(shared, fs::perms::all);
        WriteFile(shared + "/group.cmd", shared == dir + "/shared" ? "say 'group'\r\n" : old);
        ASSERT_EQ(chown((shared + "/group.cmd").c_str(), 0, sharedGroup), 0);
        ASSERT_EQ(chmod((shared + "/group.cmd").c_str(), 0664), 0);
    }
    // Files of nobody in folders of root that nobody may not write.
    for (const std::string& locked : {dir + "/locked", dir + "/disk/locked"}) {
        fs::create_directories(locked);
        WriteFile(locked + "/doc.cmd", locked == dir + "/locked" ? "say 'locked'\r\n" : old);
        ASSERT_EQ(chown((locked + "/doc.cmd").c_str(), 65534, 65534), 0);
        ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
    }
    FillLeavingOnePage(dir + "/disk");

    const int status = RunAsNobody("InPlaceChildRun", "QUILLET_IN_PLACE_CHILD", dir, sharedGroup);
    if (status < 0) GTEST_SKIP() << "the test program cannot be run as nobody from here";
    EXPECT_EQ(status, 0) << "the run as nobody failed; see its output above";
    struct stat info {};
    ASSERT_EQ(stat((dir + "/disk/group.cmd").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, sharedGroup);
}

}  // namespace
