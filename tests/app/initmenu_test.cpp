// The main window's menu rules: the items a pull-down enables or disables as
// it opens, read back from the frame's menu bar after opening it the way a
// user does.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "state/EditorState.h"
#include "mainwin/TMyWindow.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Items some rule sets, by the pull-down whose opening sets them.
const std::map<USHORT, std::vector<USHORT>> kRuledItems = {
    {100, {110}},
    {200, {201, 202, 203, 204, 205, 225, 226}},
    {500, {750}},
    {900, {901, 902, 903}},
};

// Items no rule may touch, from every pull-down (nested ones included).
const std::vector<USHORT> kFreeItems = {101, 102, 103, 111, 199, 601, 602, 605, 227, 501, 502, 510, 701, 707,
                                        761, 764, 767, 774, 781, 789, 801, 818, 851, 853, 816, 950, 998};

const std::vector<USHORT> kPulldowns = {100, 200, 600, 500, 700, 760, 765, 780, 800, 850, 900};

class InitMenuTest : public AppFixture {
protected:
    void Start()
    {
        StartProgram();
        ASSERT_NE(hwndEdit, 0u);
        QGuiApplication::clipboard()->clear();
    }

    HWND MenuBar() const { return WinWindowFromID(Frame(), FID_MENU); }

    bool Enabled(USHORT item) const
    {
        return SHORT1FROMMR(WinSendMsg(MenuBar(), MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE),
                                       MPFROMSHORT(MIA_DISABLED))) == 0;
    }

    void SetEnabled(USHORT item, bool enabled) const
    {
        WinSendMsg(MenuBar(), MM_SETITEMATTR, MPFROM2SHORT(item, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
    }

    void Open(USHORT pulldown)
    {
        ASSERT_TRUE(PmOpenMenu(Frame(), pulldown)) << "no pull-down " << pulldown;
        PmPumpMessages();
    }

    bool EnabledAfterOpening(USHORT pulldown, USHORT item)
    {
        Open(pulldown);
        return Enabled(item);
    }

    void Insert(const char* text) { WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text), nullptr); }

    void Select(LONG anchor, LONG cursor)
    {
        WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(anchor)), MPFROMLONG(static_cast<ULONG>(cursor)));
    }

    // Replaces the whole text; the changed flag and the undo state follow as
    // they would after an edit.
    void ReplaceText(const char* text)
    {
        LONG length = static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)));
        Select(0, length);
        WinSendMsg(hwndEdit, MLM_CLEAR, nullptr, nullptr);
        Insert(text);
    }
};

// Each pull-down sets its own items and no others: once in a state where
// every rule enables (the items start disabled), once where every rule
// disables (the items start enabled). A rule filed under the wrong pull-down,
// one that sets a stray item id or one that touches an item that has no rule
// shows up here.
TEST_F(InitMenuTest, EachPulldownSetsItsOwnItemsAndNoOthers)
{
    Start();
    std::vector<USHORT> everything = kFreeItems;
    for (const auto& [pulldown, items] : kRuledItems) everything.insert(everything.end(), items.begin(), items.end());

    struct Phase {
        const char* name;
        std::function<void()> prepare;
        bool startEnabled;
    };
    const Phase phases[] = {
        {"rules enable",
         [&] {
             Insert("say 'hello'\r\n");
             Select(4, 11);
             QGuiApplication::clipboard()->setText("pasted");
             searchAgainEnabled = 1;
             helpAvailable = 1;  // the help items are then never re-enabled
         },
         false},
        {"rules disable",
         [&] {
             ReplaceText("");
             WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMLONG(FALSE), nullptr);
             WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
             QGuiApplication::clipboard()->clear();
             searchAgainEnabled = 0;
             helpAvailable = 0;
         },
         true},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        phase.prepare();
        for (USHORT pulldown : kPulldowns) {
            SCOPED_TRACE("opening " + std::to_string(pulldown));
            for (USHORT item : everything) SetEnabled(item, phase.startEnabled);
            Open(pulldown);
            auto ruled = kRuledItems.find(pulldown);
            for (USHORT item : everything) {
                bool own = ruled != kRuledItems.end() &&
                           std::find(ruled->second.begin(), ruled->second.end(), item) != ruled->second.end();
                // Help with help present is the one rule that leaves its items alone.
                bool flips = own && !(pulldown == 900 && helpAvailable != 0);
                EXPECT_EQ(Enabled(item), flips ? !phase.startEnabled : phase.startEnabled) << "item " << item;
            }
        }
    }
}

TEST_F(InitMenuTest, SaveFollowsTheChangedFlagNotTheText)
{
    Start();
    EXPECT_FALSE(EnabledAfterOpening(100, 110)) << "a fresh program has nothing to save";
    Insert("say 'hi'\r\n");
    EXPECT_FALSE(Enabled(110)) << "states change only when the pull-down opens";
    EXPECT_TRUE(EnabledAfterOpening(100, 110));
    WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMLONG(FALSE), nullptr);
    EXPECT_FALSE(EnabledAfterOpening(100, 110)) << "saved text";
    ReplaceText("");
    WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMLONG(TRUE), nullptr);
    EXPECT_TRUE(EnabledAfterOpening(100, 110)) << "an emptied document is still a change";
}

TEST_F(InitMenuTest, UndoFollowsTheEditControl)
{
    Start();
    EXPECT_FALSE(EnabledAfterOpening(200, 201)) << "nothing to undo after start-up";
    Insert("say 'hi'");
    EXPECT_TRUE(EnabledAfterOpening(200, 201));
    WinSendMsg(hwndEdit, MLM_UNDO, nullptr, nullptr);
    EXPECT_TRUE(EnabledAfterOpening(200, 201)) << "an undo can itself be undone";
    WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    EXPECT_FALSE(EnabledAfterOpening(200, 201));
}

TEST_F(InitMenuTest, CutCopyAndClearNeedANonEmptySelection)
{
    Start();
    const std::string longLine = "say '" + std::string(400, 'x') + "'";
    struct Case {
        const char* name;
        std::string text;
        LONG anchor, cursor;
        bool enabled;
    };
    const Case cases[] = {
        {"empty text", "", 0, 0, false},
        {"cursor inside the text", "say hello", 3, 3, false},
        {"forward selection", "say hello", 4, 9, true},
        {"backward selection", "say hello", 9, 4, true},
        {"one character", "say hello", 0, 1, true},
        {"only a line break", "a\r\nb", 1, 2, true},
        {"longer than the text buffer", longLine, 0, static_cast<LONG>(longLine.size()), true},
        {"selection collapsed again", "say hello", 9, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceText(c.text.c_str());
        Select(c.anchor, c.cursor);
        Open(200);
        EXPECT_EQ(Enabled(202), c.enabled) << "Cut";
        EXPECT_EQ(Enabled(203), c.enabled) << "Copy";
        EXPECT_EQ(Enabled(205), c.enabled) << "Clear";
    }
}

TEST_F(InitMenuTest, SearchAndRunFollowTheTextLength)
{
    Start();
    // In sequence, so that an emptied text after a full one is covered.
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {" ", true}, {"say 'hi'\r\n", true}, {"", false}, {"\r\n", true},
    };
    for (const auto& [text, enabled] : cases) {
        SCOPED_TRACE(std::string("text '") + text + "'");
        ReplaceText(text);
        EXPECT_EQ(EnabledAfterOpening(200, 225), enabled) << "Search and Replace";
        EXPECT_EQ(EnabledAfterOpening(500, 750), enabled) << "Run Procedure";
    }
}

TEST_F(InitMenuTest, PasteFollowsTextOnTheClipboard)
{
    Start();
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_FALSE(EnabledAfterOpening(200, 204)) << "empty clipboard";

    Insert("say hello");
    Select(4, 9);
    ASSERT_TRUE(WinSendMsg(hwndEdit, MLM_COPY, nullptr, nullptr));
    EXPECT_TRUE(EnabledAfterOpening(200, 204)) << "copied from the edit control";

    clipboard->clear();
    EXPECT_FALSE(EnabledAfterOpening(200, 204)) << "emptied";

    auto* picture = new QMimeData;
    picture->setData("image/png", QByteArray("\x89PNG", 4));
    clipboard->setMimeData(picture);
    EXPECT_FALSE(EnabledAfterOpening(200, 204)) << "something that is not text";

    clipboard->setText("from another program");
    EXPECT_TRUE(EnabledAfterOpening(200, 204)) << "text put there from outside";
}

TEST_F(InitMenuTest, SearchAgainFollowsTheSharedFlag)
{
    Start();
    EXPECT_FALSE(EnabledAfterOpening(200, 226)) << "no search has found anything yet";
    for (ULONG flag : {1u, 0u, 1u}) {
        SCOPED_TRACE(flag);
        searchAgainEnabled = flag;
        EXPECT_EQ(EnabledAfterOpening(200, 226), flag != 0);
    }
}

TEST_F(InitMenuTest, HelpItemsAreOnlyEverDisabledAndOnlyWithoutHelp)
{
    Start();
    // No item starts disabled, so the first case is a fresh program without help.
    for (USHORT item : {901, 902, 903}) EXPECT_TRUE(Enabled(item)) << "item " << item << " after start-up";
    struct Case {
        ULONG helpAvailable;
        bool before, after;
    };
    const Case cases[] = {
        {0, true, false},
        {1, true, true},    // help present: the rule leaves the items alone
        {1, false, false},  // and never re-enables them
        {0, false, false},  // and opening again keeps them disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("helpAvailable " + std::to_string(c.helpAvailable) + (c.before ? ", enabled" : ", disabled"));
        helpAvailable = c.helpAvailable;
        for (USHORT item : {901, 902, 903}) SetEnabled(item, c.before);
        Open(900);
        for (USHORT item : {901, 902, 903}) EXPECT_EQ(Enabled(item), c.after) << "item " << item;
        EXPECT_TRUE(Enabled(950)) << "Rexx Book";
        EXPECT_TRUE(Enabled(998)) << "About";
    }
}

}  // namespace
