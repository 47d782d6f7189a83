/*
 * Carries out the operations of a help instance: loading a library and a table, finding the page
 * for a request and showing it in the help window. The library's collection is opened at the first
 * page lookup or window creation, and the window is made at the first display, so titles and
 * options set earlier are stored and applied then. Panel requests pass through PageOf, which turns
 * an identifier into a URL, before EnsureWindow supplies the window. Loading another library
 * discards the window, because it is bound to one collection. Successful displays raise a shared
 * counter.
 */
#include "help/help_instance.h"

#include "help/help_library_locator.h"
#include "help/help_library_names.h"
#include "help/help_registry.h"
#include "help/help_window.h"
#include "window/window_table.h"
#include "window/wm.h"

#include <QCoreApplication>
#include <QHelpLink>
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace pm::help {

namespace {

ULONG ErrorOf(LibraryError error)
{
    switch (error) {
    case LibraryError::None: return 0;
    case LibraryError::NotFound: return HMERR_OPEN_LIB_FILE;
    case LibraryError::Unreadable: return HMERR_READ_LIB_FILE;
    case LibraryError::Damaged: return HMERR_INVALID_LIB_FILE;
    }
    // Reached only by a value outside the enumeration; it is reported like a damaged library.
    return HMERR_INVALID_LIB_FILE;
}

}  // namespace

// The message is sent, not posted, so the handler's reply is the return value; ShowKeysHelp
// depends on that.
MRESULT NotifyApplication(HWND app, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const HWND client = WinWindowFromID(app, FID_CLIENT);
    return WinSendMsg(client ? client : app, msg, mp1, mp2);
}

HelpInstance::~HelpInstance()
{
    // An instance that lives until the process ends is destroyed after Qt's
    // application object; its Qt objects cannot be touched then, and the
    // process is ending anyway.
    if (!QCoreApplication::instance()) {
        (void)library_.engine.release();
        // Members are still destroyed after this return; release() has emptied the engine pointer,
        // so that step no longer deletes the engine.
        return;
    }
    // The window may be delivering the event that destroyed the instance.
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
}

HelpWindow* HelpInstance::Window() const { return window_.data(); }

// Returns the existing window or builds one from the stored title and panel id setting. It works
// without a usable collection too, since the help on using help needs none.
HelpWindow& HelpInstance::EnsureWindow()
{
    if (!window_) {
        const bool collection = HasCollection();
        window_ = new HelpWindow(collection ? library_.collection : QString(), collection && library_.stale);
        // The search index is brought up to date once, by the first window.
        library_.stale = false;
        window_->setWindowTitle(QString::fromStdString(title_));
        window_->setShowPanelIds(showPanelIds_);
        const std::vector<HWND> apps = AppsOf(hwnd_);
        // With several associated applications, the first one decides the position.
        if (!apps.empty()) window_->placeBeside(TopLevelWidgetOf(apps.front()));
    }
    return *window_;
}

// Tries the candidates in order and stops at the first that exists, even if it is damaged or
// unreadable, so a bad library is reported and not passed over for a later one.
ULONG HelpInstance::LoadLibrary(const std::string& name)
{
    PreparedLibrary load;
    // Covers an empty candidate list, which then reports the library as not found.
    load.error = LibraryError::NotFound;
    std::string path;
    for (const std::string& candidate : LibraryCandidates(name)) {
        load = PrepareLibrary(candidate);
        path = candidate;
        if (load.error != LibraryError::NotFound) break;
    }
    if (load.error != LibraryError::None) {
        qWarning("help manager: cannot use the help library '%s' (%s: %s)", name.c_str(), path.c_str(),
                 load.detail.c_str());
        return ErrorOf(load.error);
    }
    // Reached only on success, so a failed load leaves the former library and its window in use.
    library_ = std::move(load);
    hasLibrary_ = true;
    // The window shows one collection; the next display makes one on the new library.
    if (window_) {
        window_->hide();
        window_->deleteLater();
        // deleteLater() deletes only once control is back in the event loop, and the QPointer
        // stays set until then. Without this line EnsureWindow could hand out the dying window.
        window_ = nullptr;
    }
    return 0;
}

bool HelpInstance::HasCollection()
{
    if (!hasLibrary_) return false;
    if (library_.engine) return true;
    if (OpenCollection(library_)) return true;
    qWarning("help manager: cannot open the help collection %s (%s)", qPrintable(library_.collection),
             library_.detail.c_str());
    return false;
}

// When several pages carry the identifier, the first is taken. An empty URL also stands for a
// library that is absent or cannot be opened.
QUrl HelpInstance::PageOf(const std::string& identifier)
{
    if (!HasCollection()) return {};
    const QList<QHelpLink> pages = library_.engine->documentsForIdentifier(QString::fromStdString(identifier));
    return pages.isEmpty() ? QUrl() : pages.front().url;
}

ULONG HelpInstance::LoadTable(const HELPTABLE* table, HMODULE hmod)
{
    ULONG error = 0;
    std::optional<HelpTable> loaded = LoadHelpTable(table, hmod, &error);
    if (!loaded) return error;
    // The old table is replaced only after the new one has loaded.
    table_ = std::move(*loaded);
    return 0;
}

void HelpInstance::SetTitle(const std::string& title)
{
    title_ = title;
    if (window_) window_->setWindowTitle(QString::fromStdString(title_));
}

void HelpInstance::SetShowPanelIds(ULONG mode)
{
    // Toggling inverts the current setting; of the other modes, only CMIC_SHOW_PANEL_ID turns the
    // ids on.
    showPanelIds_ = mode == CMIC_TOGGLE_PANEL_ID ? !showPanelIds_ : mode == CMIC_SHOW_PANEL_ID;
    if (window_) window_->setShowPanelIds(showPanelIds_);
}

ULONG HelpInstance::DisplayPanel(USHORT panel)
{
    // Panel 0 stands for the help on using help, which can be shown with no library loaded.
    if (panel == 0) return DisplayUsingHelp();
    if (!hasLibrary_) return HMERR_DATABASE_NOT_OPEN;
    const QUrl page = PageOf(PanelIdIdentifier(panel));
    if (page.isEmpty()) {
        qWarning("help manager: the help library has no panel %u", panel);
        return HMERR_PANEL_NOT_FOUND;
    }
    // The lookup comes first, so a missing panel neither creates a window nor changes the page on
    // display.
    EnsureWindow().showPanel(page);
    ++displays_;
    return 0;
}

ULONG HelpInstance::DisplayPanelNamed(const char* name)
{
    if (!name) return HMERR_INVALID_PARAMETER;
    if (!hasLibrary_) return HMERR_DATABASE_NOT_OPEN;
    const QUrl page = PageOf(PanelNameIdentifier(name));
    if (page.isEmpty()) {
        qWarning("help manager: the help library has no panel named '%s'", name);
        return HMERR_PANEL_NOT_FOUND;
    }
    EnsureWindow().showPanel(page);
    ++displays_;
    return 0;
}

// A replacement number of 0 means none is set. If the replacement panel is not in the library, the
// built-in text is shown, so this returns 0 in either case.
ULONG HelpInstance::DisplayUsingHelp()
{
    if (usingHelpReplacement_) {
        const QUrl page = PageOf(PanelIdIdentifier(usingHelpReplacement_));
        if (!page.isEmpty()) {
            EnsureWindow().showPanel(page);
            ++displays_;
            return 0;
        }
    }
    EnsureWindow().showUsingHelp();
    ++displays_;
    return 0;
}

ULONG HelpInstance::ShowIndex()
{
    const QUrl first = PageOf(kFirstPanelIdentifier);
    // Without a library the lookup is empty as well, so the answer is this error and not
    // HMERR_DATABASE_NOT_OPEN.
    if (first.isEmpty()) return HMERR_INDEX_NOT_FOUND;
    HelpWindow& window = EnsureWindow();
    // The page beside the index starts at the top of the contents rather than blank.
    if (!window.hasPage()) window.showPanel(first);
    window.showIndex();
    ++displays_;
    return 0;
}

ULONG HelpInstance::ShowContents()
{
    const QUrl first = PageOf(kFirstPanelIdentifier);
    if (first.isEmpty()) return HMERR_CONTENT_NOT_FOUND;
    HelpWindow& window = EnsureWindow();
    // A page already on display stays beside the contents.
    if (!window.hasPage()) window.showPanel(first);
    window.showContents();
    ++displays_;
    return 0;
}

ULONG HelpInstance::Dismiss()
{
    // The window is only hidden, so the next display uses it again.
    if (window_) window_->hide();
    return 0;
}

HWND HelpInstance::AppWindow() const
{
    // The active window may have been destroyed since it was set, so it is looked up again before
    // use.
    if (activeWindow_ && FindWindow(activeWindow_)) return activeWindow_;
    const std::vector<HWND> apps = AppsOf(hwnd_);
    return apps.empty() ? 0 : apps.front();
}

ULONG HelpInstance::ExtendedHelpOf(HWND window)
{
    const HelpTableEntry* entry = table_.EntryFor(WinQueryWindowUShort(window, QWS_ID));
    // An extended panel of 0 counts as undefined; passed on, it would show the help on using help
    // instead.
    if (entry && entry->extendedPanel) return ShowPanelFor(window, entry->extendedPanel);
    NotifyApplication(window, HM_EXT_HELP_UNDEFINED, nullptr, nullptr);
    return HMERR_HELPITEM_NOT_FOUND;
}

ULONG HelpInstance::ShowExtendedHelp()
{
    const HWND app = AppWindow();
    if (!app) return HMERR_NO_FRAME_WND_IN_CHAIN;
    return ExtendedHelpOf(app);
}

ULONG HelpInstance::ShowKeysHelp()
{
    const HWND app = AppWindow();
    if (!app) return HMERR_NO_FRAME_WND_IN_CHAIN;
    // The application names its keys panel in the low 16 bits of its reply, and 0 means it has
    // none.
    const USHORT panel = SHORT1FROMMR(NotifyApplication(app, HM_QUERY_KEYS_HELP, nullptr, nullptr));
    if (!panel) return HMERR_HELPITEM_NOT_FOUND;
    return ShowPanelFor(app, panel);
}

// Also reports a failure to the application with HM_ERROR. HM_DISPLAY_HELP calls DisplayPanel
// directly, so its sender learns of the error from the result alone.
ULONG HelpInstance::ShowPanelFor(HWND app, USHORT panel)
{
    const ULONG error = DisplayPanel(panel);
    if (error) NotifyApplication(app, HM_ERROR, MPFROMLONG(error), nullptr);
    return error;
}

}  // namespace pm::help
