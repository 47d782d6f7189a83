// Loading BPMCC registers its four window classes; each answers the dialog
// manager's WM_QUERYDLGCODE as the kind of control it is.
#include "bpmcc_test_fixture.h"

#include <dlfcn.h>

#include <string>

namespace bpmcc_test {
namespace {

// Covers the loading of the library, the dialog codes of its classes and the drawing of its
// shades. The first test does without the fixture, because SetUp there loads BPMCC and the state
// before loading could no longer be seen; it sets up and takes down its own queue instead. The
// remaining tests use the fixture's owner and check replies to WM_QUERYDLGCODE or grabbed pixels.
std::string LibraryPathBesideExecutable()
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminator and answers -1 on failure, so the length decides what is kept.
    // A failure leaves the string empty, and the result is then /BPMCC.so.
    std::string directory(path, length > 0 ? std::size_t(length) : 0);
    return directory.substr(0, directory.rfind('/')) + "/BPMCC.so";
}

TEST(BpmccLoading, ClassesExistOnlyOnceTheLibraryIsLoaded)
{
    const std::string path = LibraryPathBesideExecutable();
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is already in the process,
    // and then the state before loading cannot be tested any more.
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD))
        GTEST_SKIP() << "BPMCC was loaded by an earlier test in this process";
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    // With the class not yet registered, creation must answer 0; the same call has to succeed in
    // the loop after the load.
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, WC_BORBTN, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr), 0u);

    HMODULE module = 0;
    ASSERT_EQ(DosLoadModule(nullptr, 0, "BPMCC", &module), NO_ERROR);
    for (PCSZ className : {WC_BORBTN, WC_BORRADIO, WC_BORCHECK, WC_BORSHADE}) {
        const HWND hwnd = WinCreateWindow(HWND_DESKTOP, className, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr,
                                          nullptr);
        EXPECT_NE(hwnd, 0u) << className;
        WinDestroyWindow(hwnd);
    }
    // Whatever the destroyed windows left in the queue is handled before the queue itself goes.
    PmPumpMessages();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits; expected is compared as a whole, so an extra bit fails just as a
// missing one does.
struct DialogCodeCase {
    const char* name;
    PCSZ className;
    ULONG style;
    ULONG expected;
};

class BpmccDialogCode : public BpmccTest, public ::testing::WithParamInterface<DialogCodeCase> {};

TEST_P(BpmccDialogCode, AnswersAsItsKindOfControl)
{
    const DialogCodeCase& row = GetParam();
    const HWND hwnd = Create(row.className, "~Text", row.style, 300);
    ASSERT_NE(hwnd, 0u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, BpmccDialogCode,
    ::testing::Values(
        DialogCodeCase{"PushButton", WC_BORBTN, BBS_PUSHBUTTON, DLGC_BUTTON | DLGC_PUSHBUTTON},
        DialogCodeCase{"DefaultPushButton", WC_BORBTN, BBS_DEFAULT, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT},
        DialogCodeCase{"HelpButton", WC_BORBTN, BBS_HELP | BBS_NOPOINTERFOCUS, DLGC_BUTTON | DLGC_PUSHBUTTON},
        DialogCodeCase{"CheckBox", WC_BORCHECK, BBS_AUTOCHECKBOX, DLGC_BUTTON | DLGC_CHECKBOX},
        DialogCodeCase{"RadioButton", WC_BORRADIO, BBS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        DialogCodeCase{"GroupShade", WC_BORSHADE, BSS_CAPTION | BSS_GROUP, DLGC_STATIC}),
    [](const ::testing::TestParamInfo<DialogCodeCase>& info) { return std::string(info.param.name); });

TEST_F(BpmccTest, SetDefaultMovesTheDefaultMark)
{
    // The button starts without the default style, so the bit seen below comes from BM_SETDEFAULT
    // alone, and the second message must take it away again.
    const HWND hwnd = Create(WC_BORBTN, "~OK", BBS_PUSHBUTTON, 1);
    WinSendMsg(hwnd, BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr);
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_DEFAULT);
    WinSendMsg(hwnd, BM_SETDEFAULT, MPFROMSHORT(FALSE), nullptr);
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_DEFAULT);
}

TEST_F(BpmccTest, ShadeOnlyDraws)
{
    const HWND group = Create(WC_BORSHADE, "", BSS_CAPTION | BSS_GROUP, 0xffff);
    const HWND line = Create(WC_BORSHADE, "Sample", BSS_CAPTION | BSS_HDIP, 0xffff, 60);
    ASSERT_NE(group, 0u);
    ASSERT_NE(line, 0u);
    QWidget* groupWidget = pm::WidgetOf(group);
    EXPECT_EQ(groupWidget->focusPolicy(), Qt::NoFocus);
    // With this attribute Qt passes mouse events on to what lies beneath, so a shade drawn around
    // other controls does not take their clicks.
    EXPECT_TRUE(groupWidget->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Recessed: dark along the upper left, light along the lower right.
    const QImage frame = groupWidget->grab().toImage();
    EXPECT_EQ(frame.pixelColor(0, frame.height() / 2), QColor(128, 128, 128));
    EXPECT_EQ(frame.pixelColor(frame.width() - 1, frame.height() / 2), QColor(255, 255, 255));

    const QImage groove = pm::WidgetOf(line)->grab().toImage();
    // The groove is two rows high and centred: a height of 39 gives (39 - 2) / 2 = 18 for the dark
    // row and 19 for the light one.
    const int top = (groove.height() - 2) / 2;
    EXPECT_EQ(groove.pixelColor(groove.width() / 2, top), QColor(128, 128, 128));
    EXPECT_EQ(groove.pixelColor(groove.width() / 2, top + 1), QColor(255, 255, 255));
}

}  // namespace
}  // namespace bpmcc_test
