// The book viewer: the book found beside the program and where it is
// installed, opened at its start or at a keyword, the index searched for a
// word it does not know, back and forward, the full-text search, and the
// window state that the starting session asks for.
#include "BookFiles.h"
#include "BookWindow.h"
#include "TopicBrowser.h"
#include "WindowState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The tests run the viewer's classes inside the test process, on the real book from the build.
// BookFiles::Prepare turns the book file into a collection in the cache folder and says whether it
// is stale; BookWindow opens that collection and answers a keyword through the signal
// KeywordResolved, which OpenAt waits for. Because the cache is found through XDG_CACHE_HOME, the
// fixture has to set that variable before the first Prepare. The WindowState tests need no book,
// only the environment and plain widgets.
const QString kBook = QStringLiteral(QUILLET_BOOK_FILE);

// Topics are compared by the last part of their address alone, so the expected values do not
// depend on the book's namespace or folders.
QString PageOf(const QUrl& url)
{
    return url.fileName();
}

// Each test gets a cache folder of its own, so the collection and the search
// index are built from nothing, and the environment is put back afterwards.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache_.isValid());
        const char* old = std::getenv("XDG_CACHE_HOME");
        hadCache_ = old != nullptr;
        // The value is copied before setenv runs, since the pointer from getenv may no longer be
        // valid once the variable changes.
        if (hadCache_) oldCache_ = old;
        setenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        if (hadCache_)
            setenv("XDG_CACHE_HOME", oldCache_.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

    std::unique_ptr<BookWindow> OpenBook()
    {
        const BookFiles::Collection collection = BookFiles::Prepare(kBook);
        // A function that returns a value cannot use ASSERT, so a failed Prepare is recorded here
        // and the window is still built.
        EXPECT_FALSE(collection.file.isEmpty()) << collection.error.toStdString();
        return std::make_unique<BookWindow>(collection.file, collection.stale);
    }

    // Opens the book at a keyword and waits until the viewer has looked it up.
    std::unique_ptr<BookWindow> OpenAt(const QString& keyword, bool* found = nullptr)
    {
        auto window = OpenBook();
        // The spy must exist before the lookup starts, or an answer given during the call itself
        // would be missed. For the same reason the wait below is skipped when an answer is already
        // there: wait looks for a new signal and would run its full ten seconds.
        QSignalSpy resolved(window.get(), &BookWindow::KeywordResolved);
        window->OpenAtKeyword(keyword);
        if (resolved.isEmpty()) {
            EXPECT_TRUE(resolved.wait(10000)) << "the keyword was never looked up";
        }
        // Without an answer the caller's value stays as it was, so callers set it beforehand to
        // the opposite of what they expect.
        if (found != nullptr && !resolved.isEmpty()) *found = resolved.first().first().toBool();
        return window;
    }

    // Key presses in these tests go to the widget with the focus, and a widget gets that only in
    // an active window. A failed ASSERT here leaves this helper, not the test that called it.
    static void ShowActive(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QTemporaryDir cache_;
    // Kept apart from the text because an empty oldCache_ could mean either a variable that was
    // unset or one that was set to nothing.
    bool hadCache_ = false;
    std::string oldCache_;
};

TEST_F(ViewerTest, FindsTheBookBesideItselfAndWhereItIsInstalled)
{
    // The book's own folder is <bin>/system/book, so adding /.. gives <bin>/system, the folder the
    // program would run from. The expected path is canonical, with the .. resolved.
    const QFileInfo built(kBook);
    // The build tree: <bin>/system/view.exe and <bin>/system/book/rexx.qch.
    EXPECT_EQ(BookFiles::Locate("rexx", built.dir().absolutePath() + "/.."), built.canonicalFilePath());
    EXPECT_EQ(BookFiles::Locate("REXX", built.dir().absolutePath() + "/.."), built.canonicalFilePath());

    // Installed: <prefix>/lib/quillet/system/view.exe and <prefix>/share/quillet/book/rexx.qch.
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("lib/quillet/system"));
    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/quillet/book"));
    ASSERT_TRUE(QFile::copy(kBook, prefix.path() + "/share/quillet/book/rexx.qch"));
    EXPECT_EQ(BookFiles::Locate("rexx", prefix.path() + "/lib/quillet/system"),
              QFileInfo(prefix.path() + "/share/quillet/book/rexx.qch").canonicalFilePath());

    // Names that are not plain words name no book, wherever they would lead.
    for (const char* name : {"", "../book/rexx", "book/rexx", "rexx.qch", "missing"})
        EXPECT_TRUE(BookFiles::Locate(name, built.dir().absolutePath() + "/..").isEmpty()) << name;
}

TEST_F(ViewerTest, RegistersTheBookOnceAndAgainWhenItChanges)
{
    // The test changes the file's time, so it works on a copy and leaves the built book alone for
    // the other tests.
    QTemporaryDir copy;
    const QString book = copy.path() + "/rexx.qch";
    ASSERT_TRUE(QFile::copy(kBook, book));
    const BookFiles::Collection first = BookFiles::Prepare(book);
    ASSERT_FALSE(first.file.isEmpty()) << first.error.toStdString();
    EXPECT_TRUE(first.stale);
    EXPECT_FALSE(BookFiles::Prepare(book).stale);

    QFile file(book);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A minute ahead is well clear of the copy's present time, even where the file system keeps
    // coarse times. The contents stay the same, so the time alone must make the collection stale.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(BookFiles::Prepare(book).stale);
}

// The book's index in the cache is only a copy: damaged or cut short, it is
// built anew, and the book opens at its keyword as ever.
TEST_F(ViewerTest, ADamagedIndexIsBuiltAnew)
{
    QString collectionFile;
    QByteArray whole;
    {
        const BookFiles::Collection first = BookFiles::Prepare(kBook);
        ASSERT_FALSE(first.file.isEmpty()) << first.error.toStdString();
        collectionFile = first.file;
        QFile file(collectionFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    // The cases below need more than one block of 4096 bytes: the last one replaces the first 4096
    // with zeros and keeps the rest, so the file keeps its length and only its start is wrong.
    ASSERT_GT(whole.size(), 4096);
    struct Case {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"not a database", QByteArray(8192, '\x5a')},
        {"cut short", whole.left(whole.size() / 3)},
        {"its first page overwritten", QByteArray(4096, '\0') + whole.mid(4096)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QFile file(collectionFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(test.contents), test.contents.size());
        file.close();
        // The first call has to notice the damage, rebuild under the same path and report stale;
        // the second finds the result usable and reports it fresh. OpenAt then prepares the book a
        // third time and looks up a word in the rebuilt index. Its window is gone at the end of
        // the pass, before the next case overwrites the file.
        const BookFiles::Collection rebuilt = BookFiles::Prepare(kBook);
        ASSERT_EQ(rebuilt.file, collectionFile) << rebuilt.error.toStdString();
        EXPECT_TRUE(rebuilt.stale) << "the search index must be built again too";
        EXPECT_FALSE(BookFiles::Prepare(kBook).stale) << "not usable after the rebuild";
        bool found = false;
        auto window = OpenAt("SAY", &found);
        EXPECT_TRUE(found);
        EXPECT_EQ(PageOf(window->CurrentTopic()), "say.html");
    }
}

TEST_F(ViewerTest, OpensAtTheKeywordsTopicWithoutRegardToCase)
{
    struct Case {
        const char* keyword;
        const char* page;
    };
    // Beside plain names in either case, the table has text as it may stand in a program: "parse
    // arg" leads to parse.html and "substr(name, 2)" to substr.html, so what follows the first
    // word must not spoil the lookup. SysGetEA shows that a keyword may lead to a page of another
    // name.
    const Case cases[] = {
        {"SAY", "say.html"},
        {"say", "say.html"},
        {"SysFileTree", "sysfiletree.html"},
        {"SYSFILETREE", "sysfiletree.html"},
        {"parse arg", "parse.html"},
        {"SysFileTree('*',", "sysfiletree.html"},
        {"substr(name, 2)", "substr.html"},
        {"SysGetEA", "rexxutil-os2only.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        bool found = false;
        auto window = OpenAt(c.keyword, &found);
        EXPECT_TRUE(found);
        EXPECT_EQ(PageOf(window->CurrentTopic()), c.page);
        EXPECT_EQ(window->Panes()->currentIndex(), 0);
    }
}

TEST_F(ViewerTest, TheContentsShowWhereTheTopicStands)
{
    auto window = OpenAt("SysFileTree");
    auto* contents = window->findChild<QHelpContentWidget*>();
    ASSERT_NE(contents, nullptr);
    auto* model = qobject_cast<QHelpContentModel*>(contents->model());
    ASSERT_NE(model, nullptr);
    // The contents are filled in the background, so the current item may appear only after the
    // keyword is resolved. The condition reads the current index anew at each try, and also wants
    // the parent open, since an item under a closed branch is selected but not seen.
    const bool shown = QTest::qWaitFor([&] {
        QHelpContentItem* item = model->contentItemAt(contents->currentIndex());
        return item != nullptr && item->url().fileName() == "sysfiletree.html" && contents->isExpanded(contents->currentIndex().parent());
    }, 10000);
    EXPECT_TRUE(shown);
}

TEST_F(ViewerTest, AnUnknownWordOpensTheIndexSearchedForIt)
{
    // Starting from true shows that the false below came from the viewer's answer.
    bool found = true;
    auto window = OpenAt("frobnicate", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(window->Panes()->currentIndex(), 1);
    EXPECT_EQ(window->IndexFilter()->text(), "frobnicate");
    EXPECT_EQ(PageOf(window->CurrentTopic()), "start.html");
}

TEST_F(ViewerTest, FollowsLinksAndGoesBackAndForwardFromTheKeyboard)
{
    auto window = OpenAt("SAY");
    ShowActive(*window);
    TopicBrowser* browser = window->Browser();
    browser->setFocus();

    // The path line at the top links to the chapter; follow it as a click would.
    browser->setSource(QUrl("instructions.html"));
    EXPECT_EQ(PageOf(window->CurrentTopic()), "instructions.html");
    EXPECT_TRUE(browser->toPlainText().contains("SELECT"));

    // The history now holds say.html and then instructions.html. Alt+Left steps back to the first,
    // Alt+Right forward to the second, and Alt+Home goes to the start page wherever the history
    // stands.
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(PageOf(window->CurrentTopic()), "say.html");
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(PageOf(window->CurrentTopic()), "instructions.html");
    QTest::keyClick(browser, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(PageOf(window->CurrentTopic()), "start.html");
}

// Alt and a tab's letter, pressed wherever the focus is, put the focus into
// that tab's field, so what is typed next is not lost on the tab bar.
TEST_F(ViewerTest, AltIAndAltSPutTheFocusIntoTheTabsField)
{
    auto window = OpenAt("SAY");
    ShowActive(*window);
    window->Browser()->setFocus();
    // The order matters: to the index, to the search, back to the index, and once more while the
    // index field already has the focus.
    struct Case {
        Qt::Key letter;
        int tab;
    } cases[] = {{Qt::Key_I, 1}, {Qt::Key_S, 2}, {Qt::Key_I, 1}, {Qt::Key_I, 1}};
    for (const Case& c : cases) {
        QTest::keyClick(QApplication::focusWidget(), c.letter, Qt::AltModifier);
        // What the key set going is done before a user's next key arrives.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window->Panes()->currentIndex(), c.tab);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The focus may move only after further events, so it is polled. It counts when it is on a
        // line edit inside the tab in front, not just on any field of the window.
        const bool focused = QTest::qWaitFor([&] {
            field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return field != nullptr && window->Panes()->currentWidget()->isAncestorOf(field);
        }, 5000);
        // This has to end the test on failure, as field may be null and is used below.
        ASSERT_TRUE(focused) << "tab " << c.tab << ": the focus is on "
                             << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        QTest::keyClicks(QApplication::focusWidget(), "Sys");
        // The third and fourth passes return to a field that already holds Sys. Typing must
        // replace the old text there, or the field would read SysSys.
        EXPECT_EQ(field->text(), "Sys") << "tab " << c.tab << ": the typing went elsewhere";
    }
    EXPECT_EQ(window->IndexFilter()->text(), "Sys");
}

TEST_F(ViewerTest, TheStartPageIsTitledWithTheBooksNameOnce)
{
    auto window = OpenBook();
    window->OpenAtStart();
    EXPECT_EQ(PageOf(window->CurrentTopic()), "start.html");
    // The start page shows the book's name alone, not "REXX Book - REXX Book"; other topics put
    // their own title in front.
    EXPECT_EQ(window->windowTitle(), "REXX Book");
    window->Browser()->setSource(QUrl("say.html"));
    EXPECT_EQ(window->windowTitle(), "SAY - REXX Book");
}

TEST_F(ViewerTest, TheIndexOpensTheTopicTypedIntoIt)
{
    // An unknown word brings the index tab to the front, so its field is visible and can take the
    // focus. The word also stands in the field, hence the clear before typing.
    auto window = OpenAt("frobnicate");
    ShowActive(*window);
    QLineEdit* filter = window->IndexFilter();
    filter->clear();
    filter->setFocus();
    QTest::keyClicks(filter, "SysMkDir");
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(PageOf(window->CurrentTopic()), "sysmkdir.html");
}

TEST_F(ViewerTest, FullTextSearchFindsTopicsByTheirWords)
{
    auto window = OpenBook();
    QHelpSearchEngine* search = window->findChild<QHelpSearchEngine*>();
    ASSERT_NE(search, nullptr);
    // With an empty cache the search index has to be built first, and a search made before that
    // ends could miss topics. This is the longest wait in these tests, up to a minute.
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    if (indexed.isEmpty()) {
        ASSERT_TRUE(indexed.wait(60000));
    }
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    search->search("hexadecimal");
    ASSERT_TRUE(searched.wait(10000));

    ASSERT_GT(search->searchResultCount(), 0);
    bool foundX2C = false;
    // The range runs from 0 to the full count, so a hit on x2c.html counts at any rank.
    for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
        foundX2C = foundX2C || result.url().fileName() == "x2c.html";
    EXPECT_TRUE(foundX2C);
}

TEST(WindowState, TheSessionsWishIsTakenFromTheEnvironment)
{
    struct Case {
        const char* value;
        SessionWindow state;
    };
    const Case cases[] = {
        {"maximized", SessionWindow::Maximized}, {"minimized", SessionWindow::Minimized},
        {"hidden", SessionWindow::Hidden},       {"normal", SessionWindow::Normal},
        {"nonsense", SessionWindow::Normal},     {nullptr, SessionWindow::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("PM_SESSION_WINDOW", c.value, 1);
        else
            unsetenv("PM_SESSION_WINDOW");
        // Taking the state also removes the variable, so a second call would give Normal. That is
        // why each pass sets it again.
        EXPECT_EQ(TakeSessionWindowState(), c.state);
        // Programs started from the viewer do not inherit it.
        EXPECT_EQ(std::getenv("PM_SESSION_WINDOW"), nullptr);
    }
}

TEST(WindowState, TheWindowShowsAsAsked)
{
    QWidget maximized;
    ShowAs(maximized, SessionWindow::Maximized);
    EXPECT_TRUE(maximized.isVisible());
    // The state is a set of flags that may hold others, such as the active one, so single bits are
    // tested instead of comparing the whole value.
    EXPECT_TRUE(maximized.windowState() & Qt::WindowMaximized);
    QWidget normal;
    ShowAs(normal, SessionWindow::Normal);
    EXPECT_TRUE(normal.isVisible());
    EXPECT_FALSE(normal.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    QWidget hidden;
    ShowAs(hidden, SessionWindow::Hidden);
    EXPECT_FALSE(hidden.isVisible());
}

} // namespace

// The platform has to be chosen before the QApplication is made, because its constructor loads the
// platform plugin; a value set from outside is kept. The application must exist before any test
// creates a widget, and as a local of main it outlives them all.
int main(int argc, char** argv)
{
    // Listing the tests happens without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
