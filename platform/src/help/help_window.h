// The help window: a top-level Qt window with a page of help on the right and
// the library's contents and index on the left. It is not modal and has no
// owner, so it stays usable beside the application and while the
// application's modal dialogs are open (they disable only their owner).
#pragma once

#include "help/help_library_model.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QAction;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QVBoxLayout;

namespace pm::help {

// What the page shows: a panel of the library or the help manager's own.
struct HelpPage {
    bool usingHelp = false;
    std::uint16_t panel = 0;  // with usingHelp false

    bool operator==(const HelpPage&) const = default;
};

enum class Navigator { Contents, Index };

class HelpWindow : public QWidget {
public:
    HelpWindow();

    // The library the window shows; it must outlive the window or be replaced.
    void setLibrary(const Library* library);
    void setShowPanelIds(bool show);

    // Each brings the window up; showPanel needs a panel of the library.
    void showPanel(std::uint16_t panel);
    void showUsingHelp();
    void showIndex();
    void showContents();
    void placeBeside(QWidget* anchor);

    bool hasPage() const { return position_ >= 0; }
    HelpPage currentPage() const;
    Navigator navigator() const;
    QString pageText() const;  // the page as plain text

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* indexFilter() const { return filter_; }
    QListWidget* indexList() const { return index_; }
    QTreeWidget* contentsTree() const { return contents_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar(QVBoxLayout* layout);
    QWidget* buildIndexPane();
    void fillContents();
    void fillIndex();
    void filterIndex(const QString& text);
    void openIndexItem();
    void navigate(const HelpPage& page);
    void step(int delta);
    void render();
    void bringUp();

    const Library* library_ = nullptr;
    bool showPanelIds_ = false;
    std::vector<HelpPage> history_;
    int position_ = -1;
    bool placed_ = false;

    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* index_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

}  // namespace pm::help
