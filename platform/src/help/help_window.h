// The help window: the help viewer (contents, index and full-text search
// beside the page) on the collection of an instance's library, with the help
// manager's own page on using help. It is not modal and has no owner, so it
// stays usable beside the application and while the application's modal
// dialogs are open (they disable only their owner).
#pragma once

#include "help/help_query.h"

#include "HelpViewer.h"

class QLabel;

namespace pm::help {

class HelpWindow : public HelpViewer {
public:
    // collection: the library's help collection, or empty for none.
    HelpWindow(const QString& collection, bool stale);

    void setShowPanelIds(bool show);

    // Each brings the window up.
    void showPanel(const QUrl& page);
    void showUsingHelp();
    void showIndex();
    void showContents();
    void placeBeside(QWidget* anchor);

    bool hasPage() const { return CurrentTopic().isValid(); }
    QString pageTitle() const;
    HelpPage currentPage() const { return PageAt(CurrentTopic()); }
    Navigator navigator() const;
    QString pageText() const;     // the page as plain text
    QString panelIdText() const;  // what the status bar shows of the panel id, empty when hidden

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static HelpPage PageAt(const QUrl& url);
    void showPanelId(const QUrl& page);
    void bringUp();

    bool showPanelIds_ = false;
    bool placed_ = false;
    QLabel* panelId_ = nullptr;
};

// The instance's window, 0 for an unknown handle or before anything was shown.
HelpWindow* HelpWindowOf(HWND hwndHelp);

}  // namespace pm::help
