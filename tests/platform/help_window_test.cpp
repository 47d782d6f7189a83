// The help window as the user works it: links, Back and Forward, the index
// with its filter, the contents, Esc and F1, and an application that stays
// usable beside it.
#include "help_test_fixture.h"

#include "help/help_panel_html.h"
#include "window/wm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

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

    pm::help::HelpWindow* Window() const { return pm::help::HelpWindowOf(help); }

    void FollowLink(std::uint16_t panel)
    {
        // The page must carry the link for a click to follow it.
        ASSERT_TRUE(Window()->browser()->toHtml().contains(pm::help::PanelUrl(panel).toString()));
        emit Window()->browser()->anchorClicked(pm::help::PanelUrl(panel));
        PmPumpMessages();
    }

    std::vector<QString> VisibleIndexEntries() const
    {
        std::vector<QString> entries;
        QListWidget* list = Window()->indexList();
        for (int row = 0; row < list->count(); ++row)
            if (!list->item(row)->isHidden()) entries.push_back(list->item(row)->text());
        return entries;
    }

    HWND help = 0;
};

TEST_F(HelpWindowTest, LinksLeadToTheirPanelsAndBackAndForwardRetraceThem)
{
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 10, HM_RESOURCEID), 0u);
    EXPECT_FALSE(Window()->backAction()->isEnabled());
    FollowLink(11);
    FollowLink(12);
    EXPECT_EQ(ShownPanel(help), 12);
    EXPECT_FALSE(Window()->forwardAction()->isEnabled());

    Window()->backAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 11);
    Window()->backAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 10);
    EXPECT_FALSE(Window()->backAction()->isEnabled());
    Window()->forwardAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 11);

    // Going somewhere new from the middle drops the way ahead.
    Send(help, HM_DISPLAY_HELP, 50, HM_RESOURCEID);
    EXPECT_FALSE(Window()->forwardAction()->isEnabled());
    Window()->backAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 11);
}

TEST_F(HelpWindowTest, TheIndexListsKeywordsAndTitlesAndTypingNarrowsIt)
{
    ASSERT_EQ(Send(help, HM_HELP_INDEX), 0u);
    const std::vector<QString> all = VisibleIndexEntries();
    EXPECT_EQ(all.size(), 9u) << "three keywords and six titles";
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));

    QTest::keyClicks(Window()->indexFilter(), "OPE");
    EXPECT_EQ(VisibleIndexEntries(), (std::vector<QString>{"opening", "Opening a file", "operations"}));
    QTest::keyClick(Window()->indexFilter(), Qt::Key_Return);
    EXPECT_EQ(ShownPanel(help), 12) << "Enter opens the first entry left: 'opening'";
    QTest::keyClick(Window()->indexFilter(), Qt::Key_Down);
    QTest::keyClick(Window()->indexFilter(), Qt::Key_Down);
    QTest::keyClick(Window()->indexFilter(), Qt::Key_Return);
    EXPECT_EQ(ShownPanel(help), 11) << "Down moves to 'operations' without leaving the box";

    Window()->indexFilter()->setText("zzz");
    EXPECT_TRUE(VisibleIndexEntries().empty());
    QTest::keyClick(Window()->indexFilter(), Qt::Key_Return);
    EXPECT_EQ(ShownPanel(help), 11) << "Enter with nothing left opens nothing";
}

TEST_F(HelpWindowTest, TheContentsNestPanelsUnderTheirParentsAndOpenThem)
{
    ASSERT_EQ(Send(help, HM_HELP_CONTENTS), 0u);
    QTreeWidget* tree = Window()->contentsTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);  // Files, Frame help, Dialog help
    QTreeWidgetItem* files = tree->topLevelItem(0);
    EXPECT_EQ(files->text(0), "Files");
    ASSERT_EQ(files->childCount(), 2);
    EXPECT_EQ(files->child(1)->text(0), "Opening a file");
    emit tree->itemClicked(files->child(1), 0);
    EXPECT_EQ(ShownPanel(help), 12);
    EXPECT_EQ(tree->currentItem(), files->child(1));
    Send(help, HM_DISPLAY_HELP, 11, HM_RESOURCEID);
    EXPECT_EQ(tree->currentItem(), files->child(0)) << "the contents follow the page";
}

TEST_F(HelpWindowTest, EscClosesTheWindowAndF1InItShowsUsingHelp)
{
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
    QTest::keyClick(Window()->browser(), Qt::Key_F1);
    EXPECT_TRUE(State(help).page.usingHelp);
    Window()->backAction()->trigger();
    EXPECT_EQ(ShownPanel(help), 12);
    QTest::keyClick(Window()->browser(), Qt::Key_Escape);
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
    EXPECT_EQ(Window()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
    EXPECT_TRUE(pm::WidgetOf(frame)->isEnabled());
    EXPECT_NE(Window()->parentWidget(), pm::WidgetOf(frame)) << "closing the application's window must not take help with it";
    WinDestroyWindow(frame);
}

}  // namespace
