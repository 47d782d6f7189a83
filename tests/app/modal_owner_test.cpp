// The main window while a message box of the program is open: it looks as
// it did, yet neither clicks nor keys reach it until the box is answered.
#include "AppFixture.h"

#include "framework/MessageBoxes.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include "window/wm.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

namespace {

class ModalOwnerTest : public AppFixture {};

// Pixels of the menu bar as dark as its titles' text.
int DarkPixels(QMenuBar* bar)
{
    const QImage image = bar->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80) ++dark;
    return dark;
}

ULONG TextLength() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)); }

TEST_F(ModalOwnerTest, TheMainWindowKeepsItsLookAndTakesNoInputWhileABoxIsOpen)
{
    StartProgram();
    QWidget* frame = pm::WidgetOf(Frame());
    QWidget* edit = pm::WidgetOf(hwndEdit);
    auto* bar = frame->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const int darkBefore = DarkPixels(bar);
    ASSERT_GT(darkBefore, 0);

    ModalScript script;
    script.onMessageBox().run([&](HWND) {
        EXPECT_FALSE(WinIsWindowEnabled(Frame()));
        // Disabled, not greyed out: the widgets draw as enabled ones.
        EXPECT_TRUE(frame->isEnabled());
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_GE(DarkPixels(bar), darkBefore * 9 / 10);
        // A click into the text and a key typed there come to nothing.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_Y);
        PmPumpMessages();
        EXPECT_EQ(TextLength(), 0u);
    }).answer(MBID_OK);
    ShowMessageBox(Client(), "Busy", "", MB_OK | MB_WARNING, FALSE);
    EXPECT_TRUE(script.finished());

    EXPECT_TRUE(WinIsWindowEnabled(Frame()));
    WinSetActiveWindow(HWND_DESKTOP, Frame());
    WinSetFocus(HWND_DESKTOP, hwndEdit);
    PmPumpMessages();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    PmPumpMessages();
    EXPECT_EQ(TextLength(), 1u);
}

}  // namespace
