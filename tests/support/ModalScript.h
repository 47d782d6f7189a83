// Scripts modal dialogs and message boxes as they open, the way a user would
// answer them: each step waits for one modal window, checks it, acts on its
// controls and dismisses it. A modal window that no step expects is a test
// failure and is closed, so a test never hangs on a forgotten box.
#pragma once

#include "pm/win.h"

#include <functional>
#include <string>
#include <vector>

class ModalScript {
public:
    class Step {
    public:
        Step& setText(USHORT id, const std::string& text);
        Step& press(USHORT id);
        Step& check(USHORT id, bool checked);
        Step& expectText(const std::string& text);        // message box text
        Step& expectTitle(const std::string& title);      // window title
        Step& expectStyle(ULONG style);                   // message box style
        Step& answer(ULONG mbid);                          // press a message box button
        Step& run(std::function<void(HWND)> action);      // anything else

    private:
        friend class ModalScript;
        bool messageBox = false;
        ULONG dialogId = 0;
        std::vector<std::function<void(HWND)>> actions;
    };

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    Step& onDialog(ULONG dialogId);
    Step& onMessageBox();

    // True when every step ran and nothing unexpected opened.
    bool finished() const;
    // What each message box showed, in order, whether scripted or not.
    struct SeenBox {
        std::string title;
        std::string text;
        ULONG style;
    };
    const std::vector<SeenBox>& boxes() const { return seenBoxes; }

private:
    static void Hook(HWND hwnd, void* context);
    void handle(HWND hwnd);

    std::vector<Step> steps;
    std::size_t next = 0;
    std::vector<HWND> handled;
    std::vector<SeenBox> seenBoxes;
    bool unexpected = false;
};

// While on, a modal window that opens with no script running fails the test
// and is closed, so a forgotten box never hangs a test.
void GuardUnscriptedModals(bool on);

// Text of a window, and of the text control of a message box.
std::string WindowText(HWND hwnd);
std::string MessageBoxText(HWND box);
