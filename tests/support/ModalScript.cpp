/*
 * Answers modal windows from a prepared list while the code under test is blocked inside them. A
 * test adds steps and chains actions onto the returned reference; the actions are stored with
 * copies of their ids and texts and run only when a window opens. The modal hook then leads
 * through Hook to handle, which takes the next step, checks that the window fits it and runs its
 * actions in order. Script and guard share that one hook: a script takes it over when built, and
 * its destructor hands it back to the guard if that is on. A script must therefore exist before
 * the call that opens its first window.
 */
#include "ModalScript.h"

#include "pm/testhooks.h"

#include <gtest/gtest.h>

#include <algorithm>

std::string WindowText(HWND hwnd)
{
    char buffer[1024];
    LONG n = WinQueryWindowText(hwnd, sizeof buffer, buffer);
    // A negative length is raised to 0, because as a size_t it would become a huge count.
    return std::string(buffer, static_cast<std::size_t>(std::max<LONG>(n, 0)));
}

std::string MessageBoxText(HWND box) { return WindowText(WinWindowFromID(box, MBID_TEXTCONTROL)); }

ModalScript::Step& ModalScript::Step::setText(USHORT id, const std::string& text)
{
    actions.push_back([id, text](HWND hwnd) { WinSetDlgItemText(hwnd, id, text.c_str()); });
    return *this;
}

ModalScript::Step& ModalScript::Step::press(USHORT id)
{
    actions.push_back([id](HWND hwnd) {
        HWND button = WinWindowFromID(hwnd, id);
        EXPECT_TRUE(button) << "no control " << id << " in the modal window";
        EXPECT_TRUE(PmPressButton(button)) << "control " << id << " could not be pressed";
    });
    return *this;
}

ModalScript::Step& ModalScript::Step::check(USHORT id, bool checked)
{
    actions.push_back([id, checked](HWND hwnd) {
        WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), nullptr);
    });
    return *this;
}

ModalScript::Step& ModalScript::Step::expectText(const std::string& text)
{
    actions.push_back([text](HWND hwnd) { EXPECT_EQ(MessageBoxText(hwnd), text); });
    return *this;
}

ModalScript::Step& ModalScript::Step::expectTitle(const std::string& title)
{
    actions.push_back([title](HWND hwnd) { EXPECT_EQ(WindowText(hwnd), title); });
    return *this;
}

ModalScript::Step& ModalScript::Step::expectStyle(ULONG style)
{
    actions.push_back([style](HWND hwnd) { EXPECT_EQ(PmQueryMessageBoxStyle(hwnd), style); });
    return *this;
}

ModalScript::Step& ModalScript::Step::answer(ULONG mbid)
{
    actions.push_back([mbid](HWND hwnd) {
        HWND button = WinWindowFromID(hwnd, static_cast<USHORT>(mbid));
        EXPECT_TRUE(button) << "the message box has no button " << mbid;
        PmPressButton(button);
    });
    return *this;
}

ModalScript::Step& ModalScript::Step::run(std::function<void(HWND)> action)
{
    actions.push_back(std::move(action));
    return *this;
}

ModalScript::ModalScript()
{
    // Steps live in a vector that grows while the test builds the script;
    // reserve so that references handed out stay valid.
    steps.reserve(64);
    // The hook keeps this object's address, so the script must stay where it is until its
    // destructor replaces the hook.
    PmSetModalHook(&ModalScript::Hook, this);
}

// Declared ahead because Guard calls it before its definition.
static void CloseModal(HWND hwnd);

namespace {
bool guardActive = false;

void Guard(HWND hwnd, void*)
{
    ADD_FAILURE() << "unscripted modal window '" << WindowText(hwnd) << "'"
                  << (PmIsMessageBox(hwnd) ? " saying '" + MessageBoxText(hwnd) + "'" : std::string());
    CloseModal(hwnd);
}
}  // namespace

// Remembers the setting as well as installing the hook, so that a script's destructor knows what
// to put back. Calling this while a script is alive takes the hook away from it.
void GuardUnscriptedModals(bool on)
{
    guardActive = on;
    PmSetModalHook(on ? &Guard : nullptr, nullptr);
}

ModalScript::~ModalScript() { PmSetModalHook(guardActive ? &Guard : nullptr, nullptr); }

ModalScript::Step& ModalScript::onDialog(ULONG dialogId)
{
    steps.emplace_back();
    steps.back().dialogId = dialogId;
    return steps.back();
}

ModalScript::Step& ModalScript::onMessageBox()
{
    steps.emplace_back();
    steps.back().messageBox = true;
    return steps.back();
}

// True once each step has met its window and no window came unasked. A failed expectation inside
// an action does not change this; only the test framework reports it.
bool ModalScript::finished() const { return next == steps.size() && !unexpected; }

void ModalScript::Hook(HWND hwnd, void* context) { static_cast<ModalScript*>(context)->handle(hwnd); }

// Ends it with no answer, so that the failure already recorded is what the
// test reports, not a wait for a button nobody presses.
static void CloseModal(HWND hwnd) { PmAbandonModal(hwnd); }

void ModalScript::handle(HWND hwnd)
{
    bool isBox = PmIsMessageBox(hwnd);
    // A second call for the same window means its actions ran and did not close it. This is
    // checked before a step is taken, so the window does not use up one meant for the next.
    if (std::find(handled.begin(), handled.end(), hwnd) != handled.end()) {
        ADD_FAILURE() << "the script left modal window '" << WindowText(hwnd) << "' open";
        unexpected = true;
        CloseModal(hwnd);
        return;
    }
    handled.push_back(hwnd);
    // Texts and style are copied now, since the box is gone once it is answered. Unexpected boxes
    // are recorded too.
    if (isBox) seenBoxes.push_back({WindowText(hwnd), MessageBoxText(hwnd), PmQueryMessageBoxStyle(hwnd)});

    if (next >= steps.size()) {
        ADD_FAILURE() << "unexpected modal window '" << WindowText(hwnd) << "'"
                      << (isBox ? " saying '" + MessageBoxText(hwnd) + "'" : std::string());
        unexpected = true;
        CloseModal(hwnd);
        return;
    }
    // The position moves on before the actions run, because an action may open another modal
    // window and so enter this method again. If step 0 presses a button that opens a message box,
    // the box finds next at 1 and takes the second step.
    Step& step = steps[next++];
    // The kind of window is compared first; the id matters only for dialogs, so a message box step
    // accepts whichever box opens.
    if (step.messageBox != bool(isBox) ||
        (!step.messageBox && WinQueryWindowUShort(hwnd, QWS_ID) != step.dialogId)) {
        ADD_FAILURE() << "modal window '" << WindowText(hwnd) << "' opened where the script expected "
                      << (step.messageBox ? std::string("a message box") : "dialog " + std::to_string(step.dialogId));
        unexpected = true;
        CloseModal(hwnd);
        return;
    }
    // Actions run in the order they were chained, so the one that closes the window belongs last.
    for (auto& action : step.actions) action(hwnd);
}
