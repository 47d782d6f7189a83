// A long load on a real X screen: the window manager's ping reaches the
// program and is answered while the text is still loading, so the desktop
// never takes the program for hung.
#include "AppFixture.h"

#include "FileContents.h"

#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/stddlg.h"
#include "pm/testhooks.h"

#include "window/wm.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

ULONG TextLength() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)); }

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// A window manager of our own, on a connection of its own: it pings a window
// and watches the root window for the answer.
class Pinger {
public:
    Pinger()
    {
        connection = xcb_connect(nullptr, nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        protocols = Atom(connection, "WM_PROTOCOLS");
        ping = Atom(connection, "_NET_WM_PING");
        // Qt sends the answer to the root window for its structure's
        // listeners and the window manager.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    ~Pinger() { xcb_disconnect(connection); }

    void Ping(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = kStamp;
        event.data.data32[2] = window;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    // Whether the answer to the ping has come, without waiting for it.
    bool Answered()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == protocols && message->data.data32[0] == ping && message->data.data32[1] == kStamp)
                    answered = true;
            }
            std::free(event);
        }
        return answered;
    }

private:
    static constexpr uint32_t kStamp = 0x5157;
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_atom_t protocols;
    xcb_atom_t ping;
    bool answered = false;
};

class LongLoadX11Test : public AppFixture {};

TEST_F(LongLoadX11Test, ThePingOfTheWindowManagerIsAnsweredWhileAFileLoads)
{
    std::string text;
    ULONG lines = 0;
    for (; text.size() < 1024 * 1024; ++lines) text += "say 'line " + std::to_string(lines) + "'\r\n";
    const ULONG length = static_cast<ULONG>(text.size()) - lines;
    const std::string path = folder + "/large.cmd";
    WriteFile(path, text);
    StartProgram();
    QWidget* frame = pm::WidgetOf(Frame());
    ASSERT_TRUE(QApplication::platformName() == "xcb");

    // Every chunk lets the window system in, as a slow machine would need.
    PmSetKeepAliveInterval(0);
    Pinger pinger;
    bool pinged = false;
    bool answeredWhileLoading = false;
    struct Watcher : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && object->isWidgetType() &&
                pm::WindowOfWidget(static_cast<QWidget*>(object)) == hwndEdit)
                onPaint();
            return false;
        }
    } watcher;
    watcher.onPaint = [&] {
        const ULONG loaded = TextLength();
        if (loaded == 0 || loaded >= length) return;
        if (!pinged) {
            pinger.Ping(static_cast<xcb_window_t>(frame->winId()));
            pinged = true;
        } else if (pinger.Answered()) {
            answeredWhileLoading = true;
        }
    };
    qApp->installEventFilter(&watcher);
    ModalScript script;
    script.onDialog(100).setText(DID_FILENAME_ED, path).press(DID_OK_PB);
    Command(102);
    qApp->removeEventFilter(&watcher);
    PmSetKeepAliveInterval(100);

    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(pinged);
    EXPECT_TRUE(answeredWhileLoading);
    EXPECT_EQ(TextLength(), length);
}

}  // namespace
