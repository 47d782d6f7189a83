/*
 * Extends the help viewer with the using-help page, a panel id in the status bar, placement beside
 * the application and two keys. The show methods pair a change of topic or pane with bringUp,
 * which makes the window visible and active. PageAt turns a topic URL into a HelpPage, and both
 * the id label and currentPage rely on it.
 */
#include "help/help_window.h"

#include "help/help_library_names.h"
#include "help/help_using_panel.h"

#include "TopicBrowser.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace pm::help {

HelpWindow::HelpWindow(const QString& collection, bool stale) : HelpViewer(collection, stale)
{
    setObjectName(QStringLiteral("HelpWindow"));
    Browser()->AddPage(UsingHelpUrl(), UsingHelpHtml());
    NavigationBar()->addSeparator();
    QAction* usingHelp = NavigationBar()->addAction(tr("Using Help"), this, [this] { showUsingHelp(); });
    usingHelp->setToolTip(tr("How to use this window (F1)"));
    // The label must exist before sourceChanged is connected, because showPanelId writes to it.
    panelId_ = new QLabel(this);
    statusBar()->addPermanentWidget(panelId_);
    panelId_->hide();
    // QTextBrowser tells of the new page before source() names it.
    connect(Browser(), &QTextBrowser::sourceChanged, this, [this](const QUrl& page) { showPanelId(page); });
    resize(800, 600);
}

void HelpWindow::setShowPanelIds(bool show)
{
    showPanelIds_ = show;
    // The page has not changed, so no signal would refresh the label.
    showPanelId(CurrentTopic());
}

void HelpWindow::showPanelId(const QUrl& url)
{
    const HelpPage page = PageAt(url);
    const bool shown = showPanelIds_ && !page.usingHelp && page.panel;
    panelId_->setText(shown ? tr("Panel %1").arg(page.panel) : QString());
    panelId_->setVisible(shown);
}

void HelpWindow::showPanel(const QUrl& page)
{
    // ShowTopic ignores an invalid URL and the page already shown; the window comes up all the
    // same.
    ShowTopic(page);
    bringUp();
}

void HelpWindow::showUsingHelp()
{
    ShowTopic(UsingHelpUrl());
    bringUp();
}

void HelpWindow::showIndex()
{
    // The window is shown first, so the focus that ShowPane sets lands in a visible window.
    bringUp();
    ShowPane(IndexPane);
}

void HelpWindow::showContents()
{
    bringUp();
    ShowPane(ContentsPane);
}

HelpPage HelpWindow::PageAt(const QUrl& topic)
{
    if (topic == UsingHelpUrl()) return {true, 0};
    return {false, PanelOfPage(topic.fileName().toStdString()).value_or(0)};
}

Navigator HelpWindow::navigator() const
{
    switch (Panes()->currentIndex()) {
    case IndexPane: return Navigator::Index;
    case SearchPane: return Navigator::Search;
    default: return Navigator::Contents;
    }
}

QString HelpWindow::pageText() const { return Browser()->toPlainText(); }

QString HelpWindow::pageTitle() const { return Browser()->documentTitle(); }

// isVisibleTo ignores whether the window itself is hidden, so the text can still be read after
// Esc.
QString HelpWindow::panelIdText() const { return panelId_->isVisibleTo(this) ? panelId_->text() : QString(); }

void HelpWindow::placeBeside(QWidget* anchor)
{
    // Placement happens once, so later calls leave the window where the user moved it. A null
    // anchor does not use up that one time.
    if (placed_ || !anchor) return;
    placed_ = true;
    const QRect frame = anchor->frameGeometry();
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // The window manager's frame goes around the window, and is known only
    // once a window is shown: the application's frame stands in for it.
    QMargins decoration = anchor->windowHandle() ? anchor->windowHandle()->frameMargins() : QMargins();
    if (decoration.isNull()) {
        const int border = 4;
        decoration = QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    }
    const int horizontal = decoration.left() + decoration.right();
    const int vertical = decoration.top() + decoration.bottom();
    // The whole window, frame and all, fits on the screen.
    resize(std::min(width(), available.width() - horizontal), std::min(height(), available.height() - vertical));
    const int outerWidth = width() + horizontal;
    const int outerHeight = height() + vertical;
    // Beside the application where there is room, so neither hides the
    // other; otherwise at the screen's right edge.
    const int availableRight = available.x() + available.width();
    // Edges are summed because QRect::right() and bottom() lie one pixel short of them.
    const int availableBottom = available.y() + available.height();
    int x = frame.x() + frame.width() + 8;
    // On a screen from 0 to 1920 with an outer width of 808, an application ending at 1000 gives x
    // = 1008, which fits. One ending at 1300 gives 1308, which would reach 2116, so x becomes
    // 1112.
    if (x + outerWidth > availableRight) x = std::max(available.x(), availableRight - outerWidth);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    const int y = std::clamp(frame.y(), available.y(), std::max(available.y(), availableBottom - outerHeight));
    // move() places the frame's outer corner.
    move(x, y);
}

void HelpWindow::bringUp()
{
    // show() alone would leave a minimized window minimized.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Hiding keeps the page and the Back history for the next time the window is brought up.
        hide();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showUsingHelp();
        return;
    }
    HelpViewer::keyPressEvent(event);
}

}  // namespace pm::help
