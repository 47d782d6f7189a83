// The help window as the user works it: links, Back and Forward, the index
// with its filter, the contents, the full-text search, Esc and F1, and an
// application that stays usable beside it.
#include "help_test_fixture.h"

#include "TopicBrowser.h"
#include "window/wm.h"

#include <QAction>
#include <QApplication>
#include <QHelpContentWidget>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace help_test;

class HelpWindowTest : public HelpTest {
protected:
    void SetUp() override
    {
        HelpTest::SetUp();
        help = CreateHelp();
        ASSERT_NE(help, 0u);
    }

    // The tests use this only after a message has brought the window up, since an instance starts
    // without one.
    pm::help::HelpWindow* Window() const { return pm::help::HelpWindowOf(help); }

    // Follows a link of the page, as a click on it does.
    void FollowLink(std::uint16_t panel)
    {
        // Pages are named after their panel, so panel 11 is looked for as the relative link
        // "11.html". Checking the page for it first keeps a test from going where a user could not
        // click.
        const QString page = QString::number(panel) + ".html";
        ASSERT_TRUE(Window()->Browser()->toHtml().contains("href=\"" + page + "\"")) << "the page carries no such link";
        Window()->Browser()->setSource(QUrl(page));
        PmPumpMessages();
    }

    // The index, as Qt Help fills it in a thread of its own.
    QStringList IndexEntries() const
    {
        auto* index = Window()->findChild<QHelpIndexWidget*>();
        auto* model = qobject_cast<QHelpIndexModel*>(index->model());
        EXPECT_NE(model, nullptr);
        if (!model) return {};
        // Waits up to ten seconds for a finished list that is not empty. An empty list is accepted
        // only while the filter has text, since then it can be the right answer; such a call first
        // waits the full time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->isCreatingIndex() && !model->stringList().isEmpty(); }, 10000) ||
                    !Window()->IndexFilter()->text().isEmpty())
            << "the index was never made";
        return model->stringList();
    }

    HWND help = 0;
};

TEST_F(HelpWindowTest, LinksLeadToTheirPanelsAndBackAndForwardRetraceThem)
{
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 10, HM_RESOURCEID), 0u);
    // The first page has nothing behind it, so Back starts disabled.
    EXPECT_FALSE(Window()->BackAction()->isEnabled());
    FollowLink(11);
    FollowLink(12);
    EXPECT_EQ(ShownPanel(help), 12);
    // Following links puts the newest page at the end of the history, now 10, 11, 12.
    EXPECT_FALSE(Window()->ForwardAction()->isEnabled());

    Window()->BackAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 11);
    Window()->BackAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 10);
    EXPECT_FALSE(Window()->BackAction()->isEnabled());
    Window()->ForwardAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 11);

    // Going somewhere new from the middle drops the way ahead.
    Send(help, HM_DISPLAY_HELP, 50, HM_RESOURCEID);
    // The history was 10, 11, 12 with 11 shown. Panel 50 replaced what lay ahead, which leaves 10,
    // 11, 50.
    EXPECT_FALSE(Window()->ForwardAction()->isEnabled());
    Window()->BackAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 11);
}

TEST_F(HelpWindowTest, TheIndexListsKeywordsAndTitlesAndTypingNarrowsIt)
{
    ASSERT_EQ(Send(help, HM_HELP_INDEX), 0u);
    EXPECT_EQ(State(help).navigator, pm::help::Navigator::Index);
    QStringList all = IndexEntries();
    // Sorted here, so the comparison does not depend on the order in which the model lists its
    // entries.
    all.sort(Qt::CaseInsensitive);
    EXPECT_EQ(all, (QStringList{"Dialog help", "Field help", "Files", "Frame help", "New file", "opening",
                                "Opening a file", "operations", "window"}))
        << "three keywords and six titles, each once";

    QLineEdit* filter = Window()->IndexFilter();
    QTest::keyClicks(filter, "operat");
    // "operat" is part of one entry only, so the list shrinks to that one.
    EXPECT_EQ(IndexEntries(), QStringList{"operations"});
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(ShownPanel(help), 11) << "Enter opens the entry left";

    filter->clear();
    // The space and the "a" matter: "opening" alone is an entry too, and only "Opening a file"
    // contains the whole text.
    QTest::keyClicks(filter, "Opening a");
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(ShownPanel(help), 12);

    // Nothing matches this, so the call below runs into its ten-second wait before it returns the
    // empty list.
    filter->setText("zzz");
    EXPECT_TRUE(IndexEntries().isEmpty());
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(ShownPanel(help), 12) << "Enter with nothing left opens nothing";
}

TEST_F(HelpWindowTest, TheContentsNestPanelsUnderTheirParentsAndOpenThem)
{
    ASSERT_EQ(Send(help, HM_HELP_CONTENTS), 0u);
    EXPECT_EQ(State(help).navigator, pm::help::Navigator::Contents);
    EXPECT_EQ(ShownPanel(help), 10) << "the page beside the contents starts at their top";
    auto* tree = Window()->findChild<QHelpContentWidget*>();
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel* model = tree->model();
    // The contents are filled in after the window is up, so the rows have to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > 0; }, 10000));
    ASSERT_EQ(model->rowCount(), 3);  // Files, Frame help, Dialog help
    const QModelIndex files = model->index(0, 0);
    EXPECT_EQ(files.data().toString(), "Files");
    ASSERT_EQ(model->rowCount(files), 2);
    // Children keep their row under the parent: row 0 is "New file", panel 11, and row 1 is
    // "Opening a file", panel 12.
    const QModelIndex opening = model->index(1, 0, files);
    EXPECT_EQ(opening.data().toString(), "Opening a file");
    // Emits the signal of a click directly, which needs no position on the screen and tests what
    // the window does with it.
    emit tree->clicked(opening);
    EXPECT_EQ(ShownPanel(help), 12);
    // Now the other way round: the page changes through a message, and the tree has to move its
    // current entry along.
    Send(help, HM_DISPLAY_HELP, 11, HM_RESOURCEID);
    PmPumpMessages();
    EXPECT_EQ(tree->currentIndex(), model->index(0, 0, files)) << "the contents follow the page";
}

TEST_F(HelpWindowTest, FullTextSearchFindsAPanelByAWordOfItsText)
{
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 10, HM_RESOURCEID), 0u);
    auto* search = Window()->findChild<QHelpSearchEngine*>();
    ASSERT_NE(search, nullptr);
    // A spy records only signals sent after it is made, so it has to be in place before the
    // indexing ends. The search further down has nothing to find until then.
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    ASSERT_TRUE(indexed.wait(30000)) << "the library was never indexed";

    Window()->ShowPane(HelpViewer::SearchPane);
    EXPECT_EQ(State(help).navigator, pm::help::Navigator::Search);
    auto* query = Window()->findChild<QHelpSearchQueryWidget*>();
    ASSERT_NE(query, nullptr);
    // The input field belongs to Qt's own query widget and is reached as its child.
    QLineEdit* words = query->findChild<QLineEdit*>();
    ASSERT_NE(words, nullptr);
    // Made before Enter is pressed, so a search that finishes quickly is not missed.
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    QTest::keyClicks(words, "listing");
    QTest::keyClick(words, Qt::Key_Return);
    ASSERT_TRUE(searched.wait(10000));
    // The word occurs in the text of one panel, so a second hit would be as wrong as none.
    ASSERT_EQ(search->searchResultCount(), 1);
    EXPECT_EQ(search->searchResults(0, 1).front().url().fileName(), "12.html");
}

TEST_F(HelpWindowTest, EscClosesTheWindowAndF1InItShowsUsingHelp)
{
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
    // The key goes to the page itself, where the reader's focus would be.
    QTest::keyClick(Window()->Browser(), Qt::Key_F1);
    EXPECT_TRUE(State(help).page.usingHelp);
    // The panel on using help is a step in the history like the others, so Back returns from it to
    // panel 12.
    Window()->BackAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 12);
    QTest::keyClick(Window()->Browser(), Qt::Key_Escape);
    EXPECT_FALSE(State(help).visible);
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 11, HM_RESOURCEID), 0u);
    EXPECT_TRUE(State(help).visible) << "a closed window comes back for the next panel";
}

TEST_F(HelpWindowTest, TheApplicationStaysUsableBesideTheWindow)
{
    HWND client = 0;
    HWND frame = CreateFrame(&client);
    ASSERT_TRUE(WinAssociateHelpInstance(help, frame));
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
    // Checked from several sides, as a modal help window would block the application: the window's
    // own modality, the modal widget of the whole program, and the frame both as a PM window and
    // as a Qt widget.
    EXPECT_EQ(Window()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
    EXPECT_TRUE(pm::WidgetOf(frame)->isEnabled());
    // Qt deletes child widgets together with their parent, which is why the frame must not be the
    // parent.
    EXPECT_NE(Window()->parentWidget(), pm::WidgetOf(frame)) << "closing the application's window must not take help with it";
    WinDestroyWindow(frame);
}

}  // namespace
