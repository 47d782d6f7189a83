// The standard file dialog: the reading of start paths, typed entries and
// patterns, and the dialog itself run through the custom template 4100 (a
// copy of the program's) over real files in a temporary folder.
#include "dialog_test_fixture.h"
#include "dialogs/filedlg_paths.h"

#include "pm/dos.h"
#include "pm/stddlg.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using dialog_test::FocusedId;
using dialog_test::Type;
using Names = std::vector<std::string>;

constexpr ULONG kTemplate = 4100;
constexpr USHORT kHelpButton = 998;
// FDS_CUSTOM makes the dialog come from the template named in usDlgId. Without it that field has
// no effect, as the test of the built-in layout shows.
constexpr ULONG kOpenFlags = FDS_CENTER | FDS_CUSTOM | FDS_HELPBUTTON | FDS_OPEN_DIALOG;
// FDS_ENABLEFILELB keeps the file list usable while saving. Without it the list is filled but
// disabled.
constexpr ULONG kSaveAsFlags = FDS_CENTER | FDS_CUSTOM | FDS_HELPBUTTON | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;

// ---------------------------------------------------------------- paths, without a window

bool FolderForTest(const QString& path) { return path == "/home/u/procs" || path == "/home/u"; }

TEST(FileDlgPaths, TypedTextResolvesAgainstTheFolderAndHome)
{
    // The context is the folder shown, then the home folder. Neither needs to exist, since the
    // results are compared as text.
    const pm::filedlg::PathContext context{"/home/u/procs", "/home/u"};
    struct Case {
        const char* name;
        const char* typed;
        const char* resolved;
    };
    // Steps are folded after joining: "../other/./d.cmd" becomes /home/u/procs/../other/./d.cmd
    // and then /home/u/other/d.cmd. A step above the root is dropped, so "/../../e.cmd" gives
    // /e.cmd. A tilde means home only when it stands alone or before a separator.
    for (Case c : {
             Case{"a name", "a.cmd", "/home/u/procs/a.cmd"},
             Case{"a relative path", "sub/b.cmd", "/home/u/procs/sub/b.cmd"},
             Case{"an absolute path", "/etc/x.cmd", "/etc/x.cmd"},
             Case{"backslashes", "\\opt\\lib\\y.cmd", "/opt/lib/y.cmd"},
             Case{"relative with backslashes", "sub\\c.cmd", "/home/u/procs/sub/c.cmd"},
             Case{"steps up and in place", "../other/./d.cmd", "/home/u/other/d.cmd"},
             Case{"above the root", "/../../e.cmd", "/e.cmd"},
             Case{"doubled separators", "sub//f.cmd", "/home/u/procs/sub/f.cmd"},
             Case{"home", "~/g.cmd", "/home/u/g.cmd"},
             Case{"home alone", "~", "/home/u"},
             Case{"a tilde inside a name is a letter", "~h.cmd", "/home/u/procs/~h.cmd"},
             Case{"the parent", "..", "/home/u"},
             Case{"a pattern keeps its wildcards", "sub/*.CMD", "/home/u/procs/sub/*.CMD"},
         }) {
        EXPECT_EQ(pm::filedlg::ResolvePath(c.typed, context), QString(c.resolved)) << c.name;
    }
}

TEST(FileDlgPaths, TheStartPathGivesFolderPatternAndName)
{
    // FolderForTest stands in for the disk and knows just /home/u/procs and /home/u.
    const pm::filedlg::PathContext context{"/cwd", "/home/u"};
    struct Case {
        const char* name;
        const char* start;
        const char* folder;
        const char* pattern;
        const char* entry;
    };
    // The last part is a pattern if it has wildcards, nothing if the whole path is a folder, and
    // otherwise a file name. A closing separator settles it without asking: "/nowhere/" is a
    // folder although FolderForTest denies it.
    for (Case c : {
             Case{"empty", "", "/cwd", "", ""},
             Case{"a pattern alone", "*.CMD", "/cwd", "*.CMD", ""},
             Case{"folder and pattern", "/home/u/procs/*.CMD", "/home/u/procs", "*.CMD", ""},
             Case{"with backslashes", "\\home\\u\\procs\\*.CMD", "/home/u/procs", "*.CMD", ""},
             Case{"a file to save", "/home/u/procs/new.cmd", "/home/u/procs", "", "new.cmd"},
             Case{"an existing folder", "/home/u/procs", "/home/u/procs", "", ""},
             Case{"a folder by its separator", "/nowhere/", "/nowhere", "", ""},
             Case{"a relative file", "x.cmd", "/cwd", "", "x.cmd"},
             Case{"home", "~", "/home/u", "", ""},
         }) {
        pm::filedlg::StartPlace place = pm::filedlg::ReadStartPath(c.start, context, FolderForTest);
        EXPECT_EQ(place.folder, QString(c.folder)) << c.name;
        EXPECT_EQ(place.pattern, QString(c.pattern)) << c.name;
        EXPECT_EQ(place.name, QString(c.entry)) << c.name;
    }
}

TEST(FileDlgPaths, PatternsMatchWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A pattern has to cover the whole name, so "*.cmd" refuses "a.cmd.bak". A question mark takes
    // exactly one character, a semicolon separates alternatives and an empty pattern takes
    // everything. "*.*" also matches "README", which has no dot.
    for (Case c : {
             Case{"a.cmd", "*.CMD", true},
             Case{"B.Cmd", "*.cmd", true},
             Case{"a.cmd.bak", "*.cmd", false},
             Case{"c.txt", "*.CMD", false},
             Case{"anything", "", true},
             Case{"abc", "a?c", true},
             Case{"ac", "a?c", false},
             Case{"aXbXc", "a*b*c", true},
             Case{"aXbX", "a*b*c", false},
             Case{"x.rex", "*.cmd;*.REX", true},
             Case{"README", "*.*", true},
             Case{"a.b", "*.*", true},
             Case{"Makefile", "*.cmd", false},
         }) {
        EXPECT_EQ(pm::filedlg::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
    }
}

// ---------------------------------------------------------------- the dialog

Names Items(HWND dialog, USHORT id)
{
    Names items;
    // Reads the list through the control's own messages, so the tests see the order and text the
    // control holds.
    LONG count = LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (LONG index = 0; index < count; ++index) {
        // The buffer size travels in the same parameter as the index. The buffer starts zeroed, so
        // a query that writes nothing yields an empty string.
        char text[512] = {};
        WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), sizeof text),
                          MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

// Compares exactly, letter case included, and gives the first match or -1.
int IndexOf(HWND dialog, USHORT id, const std::string& text)
{
    Names items = Items(dialog, id);
    for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index] == text) return static_cast<int>(index);
    return -1;
}

std::string Selected(HWND dialog, USHORT id)
{
    auto index = static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMSHORT(0xffff), nullptr)));
    Names items = Items(dialog, id);
    return index >= 0 && index < static_cast<SHORT>(items.size()) ? items[index] : std::string("<none>");
}

// Selects an item as a click would: the control notifies the dialog.
void Choose(HWND dialog, USHORT id, const std::string& text)
{
    int index = IndexOf(dialog, id, text);
    // A fatal assertion returns from the enclosing function, which must be void for that. It
    // spares the control an index of -1.
    ASSERT_GE(index, 0) << "no item '" << text << "' in control " << id;
    WinSendDlgItemMsg(dialog, id, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(index)), MPFROMSHORT(TRUE));
}

// Enter on a list's item, as a double-click would.
void Open(HWND dialog, USHORT id, const std::string& text)
{
    Choose(dialog, id, text);
    // The key goes straight to the list's Qt widget, so it arrives whichever control has the
    // focus.
    QWidget* list = pm::WidgetOf(WinWindowFromID(dialog, id));
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Return);
}

// A script step that handles waiting messages, so that the next step sees what a button press led
// to. The window parameter is there to fit the script's signature.
void Pump(HWND) { PmPumpMessages(); }

// Gives each test a real folder tree and makes its root the home folder. HOME and the current
// folder belong to the process, so both are saved here and restored before the base class tears
// down.
class FileDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The handle is static, so later tests in the process find the module loaded and skip this
        // step.
        static HMODULE bpmcc = 0;
        char failedName[260] = {};
        if (!bpmcc) {
            ASSERT_EQ(DosLoadModule(failedName, sizeof failedName, "BPMCC", &bpmcc), NO_ERROR) << failedName;
        }
        ASSERT_TRUE(folder.isValid());
        // Expected paths are compared as text with what the dialog returns, so links in the
        // temporary path are resolved first.
        base = QDir(folder.path()).canonicalPath().toStdString();
        // The names cover mixed case for sorting and matching, a hidden file that fits *.cmd,
        // another extension and folders of both cases. Adding or renaming one changes the lists
        // expected in several tests.
        for (const char* name : {"a.cmd", "B.CMD", "c.txt", ".hidden.cmd", "sub/inner.cmd", "sub/notes.txt",
                                 "Zeta/z.cmd", "alpha/.keep"})
            MakeFile(name);
        // A hidden folder, which the directory lists below must leave out.
        QDir(QString::fromStdString(base)).mkpath(".git");
        savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        // "~" and the home entry among the drives now lead into the test's own tree.
        setenv("HOME", base.c_str(), 1);
        savedDirectory = QDir::currentPath().toStdString();
    }

    void TearDown() override
    {
        setenv("HOME", savedHome.c_str(), 1);
        // Leaves the temporary folder before it is deleted, which happens when the fixture and its
        // QTemporaryDir member are destroyed after TearDown.
        QDir::setCurrent(QString::fromStdString(savedDirectory));
        DialogTest::TearDown();
    }

    void MakeFile(const std::string& relative)
    {
        QString path = QString::fromStdString(Path(relative));
        // Missing parent folders are made first, and ones already there do no harm. The file
        // itself stays empty, since the tests use just its name.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative;
    }

    std::string Path(const std::string& relative) const { return base + "/" + relative; }

    // Builds a record with the unused fields zero. A null title leaves the choice of title to the
    // dialog.
    FILEDLG Record(ULONG fl, const std::string& start, PCSZ title = "Open File")
    {
        FILEDLG record{};
        record.cbSize = FILEDLG_CBSIZE;
        record.fl = fl;
        record.pszTitle = const_cast<PSZ>(title);
        record.usDlgId = kTemplate;
        // Copies at most one character less than the field holds. The record was zeroed, so the
        // text is terminated even when it is cut.
        std::strncpy(record.szFullFile, start.c_str(), sizeof record.szFullFile - 1);
        return record;
    }

    // Returns once the dialog has closed, so a script must be set up before the call. The result
    // is nonzero on Cancel as well and 0 when no dialog could be shown. Which button ended it is
    // in lReturn.
    HWND Run(FILEDLG& record) { return WinFileDlg(HWND_DESKTOP, owner, &record); }

    QTemporaryDir folder;
    std::string base;
    std::string savedHome;
    std::string savedDirectory;
};

TEST_F(FileDlgTest, AFolderAndPatternListMatchingFilesAndTheSubfolders)
{
    FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
    ModalScript script;
    script.onDialog(kTemplate)
        .expectTitle("Open File")
        .run([&](HWND dialog) {
            // The dialog keeps the caller's own record in its user word, not a copy, so a
            // procedure can reach it there.
            EXPECT_EQ(WinQueryWindowPtr(dialog, QWL_USER), &record);
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"a.cmd", "B.CMD"})) << "case-blind, no hidden, no c.txt";
            // The parent comes first and the rest are sorted without regard to case: by byte
            // values "Zeta" would precede "alpha".
            EXPECT_EQ(Items(dialog, DID_DIRECTORY_LB), (Names{"..", "alpha", "sub", "Zeta"}));
            EXPECT_EQ(Items(dialog, DID_FILTER_CB), (Names{"<All Files>", "*.CMD"}));
            EXPECT_EQ(Selected(dialog, DID_FILTER_CB), "*.CMD");
            std::string label = WindowText(WinWindowFromID(dialog, DID_DIRECTORY_TXT));
            EXPECT_EQ(label.rfind("Directory: ", 0), 0u) << label;
            // Comparing the last six characters lets a label pass that shortens the path before
            // its end.
            EXPECT_EQ(label.substr(label.size() - 6), base.substr(base.size() - 6)) << "ends with the folder";
            EXPECT_EQ(FocusedId(), DID_FILENAME_ED);
            EXPECT_EQ(WindowText(WinWindowFromID(dialog, DID_FILENAME_ED)), "");

            // Choosing a filter lists the files again at once, without OK. Hidden files stay out
            // even under "<All Files>".
            Choose(dialog, DID_FILTER_CB, "<All Files>");
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"a.cmd", "B.CMD", "c.txt"}));
        })
        .press(DID_CANCEL_PB);
    EXPECT_NE(Run(record), 0u);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_CANCEL));
    EXPECT_EQ(std::string(record.szFullFile), base + "/*.CMD") << "Cancel leaves szFullFile";
}

TEST_F(FileDlgTest, APatternAloneStartsInTheCurrentFolderAndEmptyShowsAllFiles)
{
    // Neither start path names a folder, so the current one decides. It differs from the base
    // folder, whose files would show up if the wrong one were used.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Path("sub"))));
    for (const char* start : {"*.CMD", ""}) {
        FILEDLG record = Record(kOpenFlags, start);
        // *start is the NUL for the empty path, which stands for no pattern and so for both files.
        Names expected = *start ? Names{"inner.cmd"} : Names{"inner.cmd", "notes.txt"};
        ModalScript script;
        script.onDialog(kTemplate)
            .run([&](HWND dialog) {
                EXPECT_EQ(Items(dialog, DID_FILES_LB), expected) << start;
                EXPECT_EQ(Selected(dialog, DID_FILTER_CB), *start ? start : "<All Files>");
            })
            .press(DID_CANCEL_PB);
        Run(record);
        EXPECT_TRUE(script.finished()) << start;
    }
}

TEST_F(FileDlgTest, OkTakesTheTypedFileAsOneFullPath)
{
    struct Case {
        const char* name;
        std::string typed;
        std::string chosen;
    };
    // Turns each separator of an absolute path around, so the leading one is tested as well.
    const std::string backslashed = QString::fromStdString(Path("sub/inner.cmd")).replace('/', '\\').toStdString();
    for (const Case& c : {
             Case{"a name", "a.cmd", Path("a.cmd")},
             Case{"a relative path", "sub/inner.cmd", Path("sub/inner.cmd")},
             Case{"steps up", "sub/../B.CMD", Path("B.CMD")},
             Case{"an absolute path", Path("Zeta/z.cmd"), Path("Zeta/z.cmd")},
             Case{"backslashes", backslashed, Path("sub/inner.cmd")},
             Case{"from home", "~/sub/notes.txt", Path("sub/notes.txt")},
             Case{"spaces around", "  a.cmd ", Path("a.cmd")},
         }) {
        // Each case gets a new record, because OK overwrites szFullFile, which is also the start
        // path.
        FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
        ModalScript script;
        script.onDialog(kTemplate).setText(DID_FILENAME_ED, c.typed).press(DID_OK_PB);
        EXPECT_NE(Run(record), 0u) << c.name;
        EXPECT_TRUE(script.finished()) << c.name;
        EXPECT_EQ(record.lReturn, LONG(DID_OK)) << c.name;
        // The path comes back folded and trimmed: "sub/../B.CMD" returns the base folder plus
        // /B.CMD, and "  a.cmd " loses its spaces.
        EXPECT_EQ(std::string(record.szFullFile), c.chosen) << c.name;
    }
}

TEST_F(FileDlgTest, AFolderOrPatternTypedIsShownInsteadOfReturned)
{
    FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
    ModalScript script;
    // One dialog runs through all the steps, so each builds on the folder and filter the last one
    // left. Reordering them changes the expected lists.
    script.onDialog(kTemplate)
        .setText(DID_FILENAME_ED, "sub")
        .press(DID_OK_PB)
        .run(Pump)
        .run([](HWND dialog) {
            EXPECT_TRUE(WinIsWindowVisible(dialog));
            // The filter *.CMD outlives the change of folder, which is why notes.txt is missing.
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"inner.cmd"}));
            EXPECT_EQ(Items(dialog, DID_DIRECTORY_LB), (Names{".."}));
            EXPECT_EQ(WindowText(WinWindowFromID(dialog, DID_FILENAME_ED)), "") << "the folder was taken";
        })
        .setText(DID_FILENAME_ED, "*.TXT")
        .press(DID_APPLY_PB)
        .run(Pump)
        .run([](HWND dialog) {
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"notes.txt"}));
            // A typed pattern joins the filter list and is selected, while earlier patterns stay.
            EXPECT_EQ(Items(dialog, DID_FILTER_CB), (Names{"<All Files>", "*.CMD", "*.TXT"}));
            EXPECT_EQ(Selected(dialog, DID_FILTER_CB), "*.TXT");
        })
        .setText(DID_FILENAME_ED, "../Zeta/*")
        .press(DID_OK_PB)
        .run(Pump)
        .run([](HWND dialog) {
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"z.cmd"}));
            EXPECT_EQ(Selected(dialog, DID_FILTER_CB), "<All Files>");
        })
        .setText(DID_FILENAME_ED, "z.cmd")
        .press(DID_APPLY_PB)
        .run(Pump)
        .run([](HWND dialog) { EXPECT_TRUE(WinIsWindowVisible(dialog)) << "Apply never chooses a file"; })
        .setText(DID_FILENAME_ED, "")
        .press(DID_OK_PB)
        .run(Pump)
        .run([](HWND dialog) { EXPECT_TRUE(WinIsWindowVisible(dialog)) << "an empty entry does nothing"; })
        .setText(DID_FILENAME_ED, "*.cmd")
        .press(DID_APPLY_PB)
        .run(Pump)
        .run([](HWND dialog) {
            // Patterns are compared without regard to case, so "*.cmd" selects the "*.CMD" already
            // there in its first spelling.
            EXPECT_EQ(Items(dialog, DID_FILTER_CB), (Names{"<All Files>", "*.CMD", "*.TXT"})) << "no second *.CMD";
            EXPECT_EQ(Selected(dialog, DID_FILTER_CB), "*.CMD");
        })
        .press(DID_CANCEL_PB);
    Run(record);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_CANCEL));
}

TEST_F(FileDlgTest, TheListsMoveBetweenFoldersAndChooseFiles)
{
    FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
    ModalScript script;
    script.onDialog(kTemplate)
        .run([](HWND dialog) {
            // Opening a folder updates the lists before the call returns, so no pump is needed
            // between the steps.
            Open(dialog, DID_DIRECTORY_LB, "Zeta");
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"z.cmd"}));
            Open(dialog, DID_DIRECTORY_LB, "..");
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"a.cmd", "B.CMD"}));
            // Selecting a file merely copies its name to the entry field. The dialog stays open.
            Choose(dialog, DID_FILES_LB, "B.CMD");
            EXPECT_EQ(WindowText(WinWindowFromID(dialog, DID_FILENAME_ED)), "B.CMD");
            // Opening a file ends the dialog as OK does, so this has to be the last step and no
            // button press follows.
            Open(dialog, DID_FILES_LB, "a.cmd");
        });
    Run(record);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_OK));
    EXPECT_EQ(std::string(record.szFullFile), Path("a.cmd"));
}

TEST_F(FileDlgTest, DrivesOfferRootAndHomeAndFollowTheFolder)
{
    // The closing separator names a folder and leaves no pattern or file name.
    FILEDLG record = Record(kOpenFlags, base + "/sub/");
    ModalScript script;
    script.onDialog(kTemplate)
        .run([&](HWND dialog) {
            Names drives = Items(dialog, DID_DRIVE_CB);
            // The assertion leaves just this step if it fails, and keeps the indexing below within
            // bounds. The Cancel that follows still closes the dialog.
            ASSERT_GE(drives.size(), 2u);
            EXPECT_EQ(drives[0], "/");
            EXPECT_EQ(drives[1], base) << "home";
            // The folder lies under both "/" and home, and the closer of the two is selected.
            EXPECT_EQ(Selected(dialog, DID_DRIVE_CB), base) << "the folder lies in home";
            Choose(dialog, DID_DRIVE_CB, "/");
            EXPECT_EQ(IndexOf(dialog, DID_DIRECTORY_LB, ".."), -1) << "the root has no parent";
            // Relies on the machine having a /tmp folder.
            EXPECT_NE(IndexOf(dialog, DID_DIRECTORY_LB, "tmp"), -1);
            EXPECT_EQ(Selected(dialog, DID_DRIVE_CB), "/");
        })
        .press(DID_CANCEL_PB);
    Run(record);
    EXPECT_TRUE(script.finished());
}

TEST_F(FileDlgTest, RefusedEntriesKeepTheDialogOpenWithAMessage)
{
    // 250 characters fit a single file name on common file systems, so the total length is what
    // fails. A base folder of 9 characters is enough: 9 + 1 + 250 = 260, one over the limit.
    const std::string tooLong(250, 'x');
    struct Case {
        const char* name;
        ULONG fl;
        std::string typed;
        std::string message;
    };
    // A missing folder is reported by the folder's path, not the file's. Opening needs the file to
    // exist, while saving needs just its folder.
    for (const Case& c : {
             Case{"open a missing file", kOpenFlags, "nothere.cmd", "File not found:\n" + Path("nothere.cmd")},
             Case{"save into a missing folder", kSaveAsFlags, "nofolder/x.cmd", "Folder not found:\n" + Path("nofolder")},
             Case{"a folder that is not there", kOpenFlags, "nofolder/", "Folder not found:\n" + Path("nofolder")},
             Case{"a pattern in a missing folder", kOpenFlags, "nofolder/*.cmd",
                  "Folder not found:\n" + Path("nofolder")},
             Case{"a path too long", kSaveAsFlags, tooLong,
                  "The path is longer than 259 characters:\n" + Path(tooLong)},
         }) {
        FILEDLG record = Record(c.fl, base + "/*.CMD");
        ModalScript script;
        script.onDialog(kTemplate)
            .setText(DID_FILENAME_ED, c.typed)
            .press(DID_OK_PB)
            .run(Pump)
            .run([&](HWND dialog) { EXPECT_TRUE(WinIsWindowVisible(dialog)) << c.name; })
            .press(DID_CANCEL_PB);
        // The box opens while OK is being handled, so its answer must be in place before Run. It
        // bears the dialog's title, which is "Open File" for the save cases too, as Record sets it
        // by default.
        script.onMessageBox().expectText(c.message).expectTitle("Open File").answer(MBID_OK);
        Run(record);
        EXPECT_TRUE(script.finished()) << c.name;
        EXPECT_EQ(record.lReturn, LONG(DID_CANCEL)) << c.name;
        // A refused entry followed by Cancel must leave the start path as it was, without the text
        // that was typed.
        EXPECT_EQ(std::string(record.szFullFile), base + "/*.CMD") << c.name;
    }
}

TEST_F(FileDlgTest, SaveAsStartsFromAFullPathWithItsNameInTheEntryField)
{
    // Runs once with the file list enabled and once with that flag masked out. The rest of the
    // behaviour has to be the same.
    for (ULONG fl : {kSaveAsFlags, kSaveAsFlags & ~FDS_ENABLEFILELB}) {
        FILEDLG record = Record(fl, Path("sub/new.cmd"), "Save File");
        ModalScript script;
        script.onDialog(kTemplate)
            .expectTitle("Save File")
            .run([&](HWND dialog) {
                EXPECT_EQ(WindowText(WinWindowFromID(dialog, DID_FILENAME_ED)), "new.cmd");
                // The start path holds a name and no pattern, so the files are not filtered. A
                // disabled list is filled all the same.
                EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"inner.cmd", "notes.txt"}));
                EXPECT_EQ(WinIsWindowEnabled(WinWindowFromID(dialog, DID_FILES_LB)),
                          (fl & FDS_ENABLEFILELB) ? TRUE : FALSE);
            })
            .press(DID_OK_PB);
        Run(record);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(record.lReturn, LONG(DID_OK));
        EXPECT_EQ(std::string(record.szFullFile), Path("sub/new.cmd")) << "a new file may be named";
    }
}

TEST_F(FileDlgTest, TheKeyboardStartsInTheEntryFieldWithRoomForAFullPath)
{
    FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
    ModalScript script;
    script.onDialog(kTemplate).run([&](HWND dialog) {
        HWND entry = WinWindowFromID(dialog, DID_FILENAME_ED);
        // The field cuts the 300 characters to 259, which leaves room for the terminator in a
        // buffer of CCHMAXPATH.
        WinSetWindowText(entry, std::string(300, 'y').c_str());
        EXPECT_EQ(WinQueryWindowTextLength(entry), LONG(CCHMAXPATH - 1));
        EXPECT_EQ(FocusedId(), DID_FILENAME_ED);
        // c.txt does not fit the *.CMD filter. The filter limits what is listed, not what may be
        // typed.
        WinSetWindowText(entry, "c.txt");
        Type(Qt::Key_Return);
    });
    Run(record);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(std::string(record.szFullFile), Path("c.txt")) << "Enter is OK";

    // The record is used again as the first run left it, with lReturn at DID_OK, so the check
    // below shows that Escape sets it anew.
    ModalScript escape;
    escape.onDialog(kTemplate).run([](HWND) { Type(Qt::Key_Escape); });
    Run(record);
    EXPECT_TRUE(escape.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_CANCEL));
}

// Keeps the messages in the order they came and, for each WM_HELP, the user word the dialog had at
// that moment.
struct SubclassSeen {
    std::vector<ULONG> messages;
    std::vector<PVOID> userWordAtHelp;
};

// The window procedure is a plain function and cannot capture the test's variables, so the record
// is shared through here. It outlives a test, so each user clears it first.
SubclassSeen& Seen()
{
    static SubclassSeen seen;
    return seen;
}

// Notes each message, answers WM_HELP itself and passes the rest to the default procedure. The
// default does the dialog's work: without that call the lists would stay empty.
MRESULT RecordingFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Seen().messages.push_back(msg);
    if (msg == WM_HELP) {
        Seen().userWordAtHelp.push_back(WinQueryWindowPtr(hwnd, QWL_USER));
        return nullptr;
    }
    return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

bool SawMessage(ULONG msg)
{
    const auto& seen = Seen().messages;
    return std::find(seen.begin(), seen.end(), msg) != seen.end();
}

TEST_F(FileDlgTest, TheSubclassProcedureSeesTheMessagesAndTheHelpButton)
{
    Seen() = {};
    FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
    record.pfnDlgProc = RecordingFileDlgProc;
    ModalScript script;
    script.onDialog(kTemplate)
        .run([](HWND dialog) {
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"a.cmd", "B.CMD"})) << "filled through the default";
        })
        .press(kHelpButton)
        .run(Pump)
        .run([](HWND dialog) { EXPECT_TRUE(WinIsWindowVisible(dialog)) << "Help keeps the dialog open"; })
        .setText(DID_FILENAME_ED, "a.cmd")
        .press(DID_OK_PB);
    Run(record);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(std::string(record.szFullFile), Path("a.cmd"));
    // These three show that the subclass sees setup, control notifications and button presses, not
    // just the help request.
    EXPECT_TRUE(SawMessage(WM_INITDLG));
    EXPECT_TRUE(SawMessage(WM_CONTROL));
    EXPECT_TRUE(SawMessage(WM_COMMAND));
    // Compares the whole vector, so it checks two things: one press gave exactly one WM_HELP, and
    // the user word was this record.
    EXPECT_EQ(Seen().userWordAtHelp, (std::vector<PVOID>{&record}));
}

// Alt and the letter a button's face underlines press it, also while the
// focus is in the entry field, where the letter alone is typed.
TEST_F(FileDlgTest, AltAndAnUnderlinedLetterPressTheButtonFromTheEntryField)
{
    // Clears what an earlier test recorded, or its help request would count here.
    Seen() = {};
    FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
    record.pfnDlgProc = RecordingFileDlgProc;
    ModalScript script;
    script.onDialog(kTemplate).run([](HWND dialog) {
        HWND entry = WinWindowFromID(dialog, DID_FILENAME_ED);
        WinSetWindowText(entry, "a.cmd");
        ASSERT_EQ(FocusedId(), DID_FILENAME_ED);
        Type(Qt::Key_H, Qt::AltModifier);
        // The help request is counted after a pump, so it may have been posted rather than sent.
        PmPumpMessages();
        EXPECT_EQ(Seen().userWordAtHelp.size(), 1u) << "Alt+H is the Help button";
        // The unchanged text shows that the H pressed the button without being typed as well.
        char text[32] = {};
        WinQueryWindowText(entry, sizeof text, text);
        EXPECT_STREQ(text, "a.cmd");
        ASSERT_EQ(FocusedId(), DID_FILENAME_ED);
        // Alt+C closes the dialog, so it comes last and the script needs no button press.
        Type(Qt::Key_C, Qt::AltModifier);
    });
    Run(record);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_CANCEL)) << "Alt+C is the Cancel button";
}

TEST_F(FileDlgTest, AFolderThatCannotBeReadShowsEmptyLists)
{
    // Permission bits do not keep root from reading a folder, so the lists would not be empty.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    MakeFile("locked/secret.cmd");
    // An empty set of permissions takes every right from the folder. The file must be made before
    // this.
    QFile::setPermissions(QString::fromStdString(Path("locked")), QFileDevice::Permissions());
    FILEDLG record = Record(kOpenFlags, base + "/locked/*.CMD");
    ModalScript script;
    script.onDialog(kTemplate)
        .run([](HWND dialog) {
            EXPECT_EQ(Items(dialog, DID_FILES_LB), Names{});
            // The parent is offered even if the folder cannot be read, so the user has a way back
            // out.
            EXPECT_EQ(Items(dialog, DID_DIRECTORY_LB), (Names{".."}));
            Open(dialog, DID_DIRECTORY_LB, "..");
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"a.cmd", "B.CMD"}));
        })
        .press(DID_CANCEL_PB);
    Run(record);
    // Gives the owner access again. Without it the temporary folder could not be emptied and
    // removed after the test.
    QFile::setPermissions(QString::fromStdString(Path("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                      QFileDevice::ExeOwner);
    EXPECT_TRUE(script.finished());
}

TEST_F(FileDlgTest, TheBuiltInLayoutServesCallersWithoutATemplate)
{
    // FDS_CUSTOM is missing, so the template number Record fills in is ignored and the dialog
    // opens under DID_FILE_DIALOG. The null title gives "Open".
    FILEDLG record = Record(FDS_OPEN_DIALOG, base + "/*.CMD", nullptr);
    // The position counts because FDS_CENTER is not set.
    record.x = 40;
    record.y = 30;
    ModalScript script;
    script.onDialog(DID_FILE_DIALOG)
        .expectTitle("Open")
        .run([](HWND dialog) {
            SWP swp{};
            WinQueryWindowPos(dialog, &swp);
            EXPECT_EQ(swp.x, 40);
            EXPECT_EQ(swp.y, 30);
            EXPECT_EQ(WinWindowFromID(dialog, DID_HELP_PB), 0u) << "no FDS_HELPBUTTON";
            EXPECT_EQ(Items(dialog, DID_FILES_LB), (Names{"a.cmd", "B.CMD"}));
        })
        .setText(DID_FILENAME_ED, "B.CMD")
        .press(DID_OK_PB);
    EXPECT_NE(Run(record), 0u);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(std::string(record.szFullFile), Path("B.CMD"));
}

TEST_F(FileDlgTest, FdsCenterCentresOnTheScreen)
{
    FILEDLG record = Record(kOpenFlags, base + "/*.CMD");
    ModalScript script;
    script.onDialog(kTemplate)
        .run([](HWND dialog) {
            SWP swp{};
            WinQueryWindowPos(dialog, &swp);
            // One pixel of slack allows for halving whole numbers: 401 wide on a 1920 screen,
            // placed at (1920 - 401) / 2 = 759, has its middle at 759 + 200 = 959, not 960.
            EXPECT_NEAR(swp.x + swp.cx / 2, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2, 1);
            EXPECT_NEAR(swp.y + swp.cy / 2, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) / 2, 1);
        })
        .press(DID_CANCEL_PB);
    Run(record);
    EXPECT_TRUE(script.finished());
}

TEST_F(FileDlgTest, ARecordOrTemplateThatCannotServeShowsNoDialog)
{
    // Without a record there is nowhere to put a reason, so the return value alone reports the
    // failure.
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, owner, nullptr), 0u);
    struct Case {
        const char* name;
        ULONG cbSize;
        USHORT dlgId;
        LONG reason;
    };
    for (Case c : {
             Case{"cbSize wrong", 100, kTemplate, FDS_ERR_INVALID_VERSION},
             Case{"template missing", FILEDLG_CBSIZE, 4199, FDS_ERR_DIALOG_LOAD_ERROR},
         }) {
        FILEDLG record = Record(kOpenFlags, "*.CMD");
        record.cbSize = c.cbSize;
        record.usDlgId = c.dlgId;
        // 99 is neither a button nor the expected 0, so the check below shows that the call sets
        // the field even when no dialog opens. The reason is in lSRC.
        record.lReturn = 99;
        ModalScript script;  // nothing may open
        EXPECT_EQ(Run(record), 0u) << c.name;
        EXPECT_TRUE(script.finished()) << c.name;
        EXPECT_EQ(record.lReturn, 0) << c.name;
        EXPECT_EQ(record.lSRC, c.reason) << c.name;
    }
}

// Not run by ctest: shows the dialog on a real display for a screenshot,
// DISPLAY=:N platform_tests --gtest_also_run_disabled_tests
// --gtest_filter='*DISABLED_ShowForScreenshot*' (FILEDLG_HOLD seconds).
TEST_F(FileDlgTest, DISABLED_ShowForScreenshot)
{
    // Puts the real home folder back, so the dialog shows the viewer's own among the drives. The
    // files still go into the temporary folder.
    setenv("HOME", savedHome.c_str(), 1);
    WinShowWindow(owner, FALSE);
    for (const char* name : {"procs/backup.cmd", "procs/Build.CMD", "procs/cleanup.cmd", "procs/startup.cmd",
                             "procs/Tools.cmd", "procs/notes.txt", "procs/archive/old.cmd", "procs/Test/t.cmd"})
        MakeFile(name);
    FILEDLG record = Record(kOpenFlags, base + "/procs/*.CMD");
    // Ten seconds unless the variable says otherwise. Text that is not a number reads as 0 and
    // closes the dialog almost at once.
    int seconds = std::getenv("FILEDLG_HOLD") ? std::atoi(std::getenv("FILEDLG_HOLD")) : 10;
    ModalScript script;
    script.onDialog(kTemplate).run([seconds](HWND dialog) {
        // The timer fires after this step has returned, so the dialog handle is captured by value.
        // The dialog's own modal loop drives it, and the posted WM_CLOSE lets Run return.
        QTimer::singleShot(seconds * 1000, [dialog] { WinPostMsg(dialog, WM_CLOSE, nullptr, nullptr); });
        // The modal loop asks a hook again whenever it idles; the dialog is
        // the viewer's until the timer closes it.
        PmSetModalHook(nullptr, nullptr);
    });
    Run(record);
}

}  // namespace
