// BorBtn faces: a button with id N shows bitmap N + 1000, N + 3000 while
// pressed and N + 5000 while focused; the program's bitmaps come before the
// library's own, and with neither the button is drawn with its text.
#include "bpmcc_test_fixture.h"

#include <QSet>

#include <cstdlib>

namespace bpmcc_test {
namespace {

// Checks which picture a push button paints, in two ways: ShownFace repaints the widget and reads
// the name left in a property, such as library:1001 or program:3154, and other tests examine the
// grabbed pixels themselves. The pressed state comes from a Space press sent without its release,
// which leaves the button held down. Program bitmaps have to be registered before the buttons that
// show them are created. Tests that need the keyboard focus first find out whether the platform
// grants it.
void PressWithSpace(HWND hwnd)
{
    QWidget* widget = pm::WidgetOf(hwnd);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(widget, &press);
}

// Asks for the focus, lets the queue run and then reads back who holds it, so a platform that
// grants none gives false and the caller can skip instead of failing.
bool FocusAvailable(HWND hwnd)
{
    WinSetFocus(HWND_DESKTOP, hwnd);
    PmPumpMessages();
    return WinQueryFocus(HWND_DESKTOP) == hwnd;
}

class BpmccLibraryFace : public BpmccTest, public ::testing::WithParamInterface<USHORT> {};

TEST_P(BpmccLibraryFace, StandardButtonsShowTheLibrarysFaces)
{
    const USHORT id = GetParam();
    const HWND hwnd = Create(WC_BORBTN, "", BBS_PUSHBUTTON, id);
    const HWND elsewhere = Create(WC_BORBTN, "", BBS_PUSHBUTTON, 999, 60);
    // The focus is parked on a second button, because the normal face is expected first and a
    // focused button has a face of its own.
    WinSetFocus(HWND_DESKTOP, elsewhere);
    PmPumpMessages();
    ASSERT_NE(WinQueryFocus(HWND_DESKTOP), hwnd);
    EXPECT_EQ(ShownFace(hwnd), QString("library:%1").arg(id + 1000));
    PressWithSpace(hwnd);
    EXPECT_EQ(ShownFace(hwnd), QString("library:%1").arg(id + 3000));
    // The Space key was never released, so this message lifts the button before its focus face is
    // looked at.
    WinSendMsg(hwnd, BM_SETHILITE, MPFROMSHORT(FALSE), nullptr);
    if (!FocusAvailable(hwnd))
        GTEST_SKIP() << "this platform plugin gives no keyboard focus";
    EXPECT_EQ(ShownFace(hwnd), QString("library:%1").arg(id + 5000));
}

// The values are button ids: 998, for example, leads to bitmaps 1998, 3998 and 5998.
INSTANTIATE_TEST_SUITE_P(OkCancelHelp, BpmccLibraryFace, ::testing::Values(1, 2, 998));

TEST_F(BpmccTest, PaintedPixelsAreTheLibrarysBitmap)
{
    const HWND hwnd = Create(WC_BORBTN, "~OK", BBS_PUSHBUTTON, 1);
    const QImage face = pm::res::LoadBitmap(library_, 1001);
    ASSERT_FALSE(face.isNull());
    ASSERT_EQ(face.size(), QSize(63, 39));
    // The button has Create's default size, 63 by 39, which is also the face's, so the two can be
    // compared pixel for pixel. Both are converted to RGB32 so that colours are compared and not
    // pixel formats.
    const QImage painted = pm::WidgetOf(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted.copy(0, 0, 63, 39), face.convertToFormat(QImage::Format_RGB32));
}

// Dialog units rarely come out at the face's size; the face must not blur.
TEST_F(BpmccTest, FaceKeepsItsPixelsInAButtonOfAnotherSize)
{
    const QImage face = pm::res::LoadBitmap(library_, 1002).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(face.isNull());
    // Smooth scaling would mix neighbouring pixels into colours that are missing from this set.
    QSet<QRgb> faceColours;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            faceColours.insert(face.pixel(x, y));

    // The sizes depart from the default 63 by 39 in opposite ways: one is wider and lower, the
    // other narrower and higher.
    for (const QSize size : {QSize(75, 36), QSize(58, 44)}) {
        const HWND hwnd = Create(WC_BORBTN, "Cancel", BBS_PUSHBUTTON, 2, 10, size.width(), size.height());
        const QImage painted = pm::WidgetOf(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(painted.size(), size);
        int foreign = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                foreign += !faceColours.contains(painted.pixel(x, y));
        EXPECT_EQ(foreign, 0) << size.width() << "x" << size.height();
        // The colour check alone would accept a picture made of the right colours in the wrong
        // places, so two opposite corners must match as well. At 75 by 36 the lower right block
        // starts at 71, 32.
        const QRect corner(0, 0, 4, 4);
        EXPECT_EQ(painted.copy(corner), face.copy(corner));
        EXPECT_EQ(painted.copy(corner.translated(size.width() - 4, size.height() - 4)),
                  face.copy(corner.translated(face.width() - 4, face.height() - 4)));
        WinDestroyWindow(hwnd);
    }
}

TEST_F(BpmccTest, ProgramFacesComeBeforeTheLibrarys)
{
    BitmapBlob blob;
    // This one competes with the library's own bitmap 1001; the other four split between the same
    // button's pressed face and the faces of button 154.
    blob.Add(1001, TestFace(Qt::red));
    blob.Add(3001, TestFace(Qt::green));
    blob.Add(1154, TestFace(Qt::blue));
    blob.Add(3154, TestFace(Qt::yellow));
    blob.Add(5154, TestFace(Qt::cyan));
    RegisterProgramBitmaps(blob);

    const HWND ok = Create(WC_BORBTN, "~OK", BBS_PUSHBUTTON, 1);
    const HWND close = Create(WC_BORBTN, "~Close", BBS_PUSHBUTTON, 154, 60);
    EXPECT_EQ(ShownFace(ok), "program:1001");
    // The point lies near the middle, well away from the black corner pixel that TestFace sets.
    EXPECT_EQ(pm::WidgetOf(ok)->grab().toImage().pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(ShownFace(close), "program:1154");
    PressWithSpace(close);
    EXPECT_EQ(ShownFace(close), "program:3154");
    EXPECT_EQ(pm::WidgetOf(close)->grab().toImage().pixelColor(30, 20), QColor(Qt::yellow));
}

TEST_F(BpmccTest, MissingFocusFaceFallsBackToTheNormalOne)
{
    BitmapBlob blob;
    // Neither 3155 nor 5155 is registered, so the pressed button has only its normal face to show,
    // whether or not it holds the focus.
    blob.Add(1155, TestFace(Qt::magenta));
    RegisterProgramBitmaps(blob);
    const HWND hwnd = Create(WC_BORBTN, "~Default", BBS_PUSHBUTTON, 155);
    PressWithSpace(hwnd);
    EXPECT_EQ(ShownFace(hwnd), "program:1155");
}

TEST_F(BpmccTest, ButtonWithoutFacesIsDrawnWithItsText)
{
    const HWND hwnd = Create(WC_BORBTN, "~Apply", BBS_PUSHBUTTON, 268);
    EXPECT_EQ(ShownFace(hwnd), "text");
    // Something is drawn: the outline and the text are dark on the grey face.
    const QImage painted = pm::WidgetOf(hwnd)->grab().toImage();
    int darkPixels = 0;
    // The margin of 2 leaves the outermost rows and columns out, so the dark pixels must come from
    // further in.
    for (int y = 2; y < painted.height() - 2; ++y)
        for (int x = 2; x < painted.width() - 2; ++x)
            darkPixels += qGray(painted.pixel(x, y)) < 64;
    EXPECT_GT(darkPixels, 20);
}

// A disabled button still shows its label, in the etched grey of a disabled
// control, so the user can read what is not available.
TEST_F(BpmccTest, ADisabledButtonWithoutFacesKeepsItsLabel)
{
    const HWND hwnd = Create(WC_BORBTN, "~Apply", BBS_PUSHBUTTON, 268);
    // Grey 192 is taken as the background, and a pixel counts when its level is below 152 or above
    // 232, so dark strokes and white ones are both found.
    auto labelPixels = [hwnd] {
        // Inside the bevel, pixels that stand out from the grey face.
        const QImage painted = pm::WidgetOf(hwnd)->grab().toImage();
        int count = 0;
        for (int y = 4; y < painted.height() - 4; ++y)
            for (int x = 4; x < painted.width() - 4; ++x) count += std::abs(qGray(painted.pixel(x, y)) - 192) > 40;
        return count;
    };
    const int enabled = labelPixels();
    ASSERT_GT(enabled, 20);
    WinEnableWindow(hwnd, FALSE);
    // Etching may cost the label some contrast, so more than half the enabled count is enough:
    // with 100 pixels before, 51 must remain.
    EXPECT_GT(labelPixels(), enabled / 2);
}

TEST_F(BpmccTest, DefaultButtonIsRingedOutsideItsFace)
{
    const HWND plain = Create(WC_BORBTN, "~OK", BBS_PUSHBUTTON, 1);
    // Both buttons have id 1 and so the same face, which leaves the default style as the
    // difference between the two images.
    const HWND standard = Create(WC_BORBTN, "~OK", BBS_DEFAULT, 1, 60);
    const QImage plainImage = pm::WidgetOf(plain)->grab().toImage();
    const QImage defaultImage = pm::WidgetOf(standard)->grab().toImage();
    EXPECT_NE(plainImage, defaultImage);
    EXPECT_EQ(defaultImage.pixelColor(0, defaultImage.height() / 2), QColor(Qt::black));
    EXPECT_EQ(ShownFace(standard), "library:1001");
}

}  // namespace
}  // namespace bpmcc_test
