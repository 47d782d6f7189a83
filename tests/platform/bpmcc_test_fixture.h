// Shared pieces of the BPMCC tests: the real library loaded by name, an owner
// window whose procedure logs the commands and notifications it receives, and
// program resources registered for the test executable (module 0).
#pragma once

#include "../../bpmcc/faceprobe.h"
#include "../../bpmcc/include/bpmcc.h"

#include "pm/dos.h"
#include "pm/testhooks.h"
#include "pm/win.h"
#include "resources/resources.h"
#include "window/wm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstring>
#include <memory>
#include <vector>

#include <ostream>

// Lets failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bpmcc_test {

struct LoggedMessage {
    ULONG msg;
    USHORT id;           // SHORT1FROMMP(mp1)
    USHORT codeOrSource; // SHORT2FROMMP(mp1) for WM_CONTROL, SHORT1FROMMP(mp2) otherwise
    USHORT pointer;      // SHORT2FROMMP(mp2) for WM_COMMAND and WM_HELP
    ULONG checkAtNotify; // the sender's BM_QUERYCHECK when WM_CONTROL arrived
};

inline std::vector<LoggedMessage>& Log()
{
    static std::vector<LoggedMessage> log;
    return log;
}

// What the owner does on a notification, besides logging it.
inline void (*&OnControl())(HWND owner, USHORT id)
{
    static void (*handler)(HWND, USHORT) = nullptr;
    return handler;
}

inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
    case WM_HELP:
        Log().push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), 0});
        return nullptr;
    case WM_CONTROL: {
        const HWND sender = WinWindowFromID(hwnd, SHORT1FROMMP(mp1));
        const ULONG check = LONGFROMMR(WinSendMsg(sender, BM_QUERYCHECK, nullptr, nullptr));
        Log().push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), 0, check});
        if (OnControl())
            OnControl()(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A resource blob in the registry's format, holding bitmaps.
class BitmapBlob {
public:
    void Add(USHORT id, const QImage& image)
    {
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        entries_.push_back({id, std::vector<unsigned char>(file.begin(), file.end())});
    }

    const std::vector<unsigned char>& Build()
    {
        bytes_.assign({'P', 'M', 'R', 'S', 1, 0, 0, 0});
        AppendU32(static_cast<std::uint32_t>(entries_.size()));
        for (const auto& [id, data] : entries_) {
            AppendU16(static_cast<std::uint16_t>(RT_BITMAP));
            AppendU16(id);
            AppendU32(static_cast<std::uint32_t>(data.size()));
            bytes_.insert(bytes_.end(), data.begin(), data.end());
        }
        return bytes_;
    }

private:
    void AppendU16(std::uint16_t value)
    {
        bytes_.push_back(static_cast<unsigned char>(value & 0xff));
        bytes_.push_back(static_cast<unsigned char>(value >> 8));
    }
    void AppendU32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<unsigned char>((value >> shift) & 0xff));
    }

    std::vector<std::pair<USHORT, std::vector<unsigned char>>> entries_;
    std::vector<unsigned char> bytes_;
};

// A picture no face of the library looks like: one colour with a marked corner.
inline QImage TestFace(QColor colour)
{
    QImage image(63, 39, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    return image;
}

class BpmccTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hab_ = WinInitialize(0);
        ASSERT_NE(hab_, 0u);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, 0u);
        char failedName[260] = {};
        ASSERT_EQ(DosLoadModule(failedName, sizeof failedName, "BPMCC", &library_), NO_ERROR) << failedName;
        ASSERT_TRUE(WinRegisterClass(hab_, "BpmccTestOwner", OwnerProc, 0, 0));
        owner_ = WinCreateWindow(HWND_DESKTOP, "BpmccTestOwner", "", WS_VISIBLE, 100, 100, 400, 300, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
        ASSERT_NE(owner_, 0u);
        WinSetActiveWindow(HWND_DESKTOP, owner_);
        Log().clear();
        OnControl() = nullptr;
    }

    void TearDown() override
    {
        if (programBlob_)
            pm::res::UnregisterModuleResources(programBlob_->data());
        WinDestroyWindow(owner_);
        PmPumpMessages();
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    // Controls are created in dialog order: each below the ones before it.
    HWND Create(PCSZ className, PCSZ text, ULONG style, USHORT id, LONG y = 10, LONG cx = 63, LONG cy = 39)
    {
        return WinCreateWindow(owner_, className, text, style | WS_VISIBLE, 10, y, cx, cy, owner_, HWND_BOTTOM, id,
                               nullptr, nullptr);
    }

    // Registers bitmaps as the program's own resources, before the buttons
    // that show them are created.
    void RegisterProgramBitmaps(BitmapBlob& blob)
    {
        programBlob_ = std::make_unique<std::vector<unsigned char>>(blob.Build());
        ASSERT_TRUE(pm::res::RegisterResourcesForPath(pm::res::ModuleKey(0), programBlob_->data(),
                                                      programBlob_->size()));
    }

    static QAbstractButton* ButtonWidget(HWND hwnd)
    {
        return qobject_cast<QAbstractButton*>(pm::WidgetOf(hwnd));
    }

    // Paints the widget as it stands and returns what it painted.
    static QString ShownFace(HWND hwnd)
    {
        QWidget* widget = pm::WidgetOf(hwnd);
        if (!widget)
            return QString();
        widget->grab();
        return widget->property(bpmcc::kShownFaceProperty).toString();
    }

    static void SendMouse(QWidget* widget, QEvent::Type type)
    {
        const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent event(type, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    static void Click(HWND hwnd)
    {
        QWidget* widget = pm::WidgetOf(hwnd);
        ASSERT_NE(widget, nullptr);
        SendMouse(widget, QEvent::MouseButtonPress);
        SendMouse(widget, QEvent::MouseButtonRelease);
    }

    static void SendKey(QWidget* widget, QEvent::Type type, int key)
    {
        QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
        QApplication::sendEvent(widget, &event);
    }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HMODULE library_ = 0;
    HWND owner_ = 0;
    std::unique_ptr<std::vector<unsigned char>> programBlob_;
};

}  // namespace bpmcc_test
