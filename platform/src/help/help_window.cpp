#include "help/help_window.h"

#include "help/help_panel_html.h"
#include "help/help_using_panel.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <map>
#include <set>

namespace pm::help {
namespace {

constexpr int kPanelRole = Qt::UserRole;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

struct IndexLine {
    QString text;
    std::uint16_t panel;
};

// Keywords and panel titles, each once per panel, in alphabetical order. A
// text that leads to several panels names the panel after it.
std::vector<IndexLine> IndexLines(const Library& library)
{
    std::set<std::pair<QString, std::uint16_t>> seen;
    std::vector<IndexLine> lines;
    auto add = [&](const std::string& text, std::uint16_t panel) {
        if (seen.emplace(FromUtf8(text), panel).second) lines.push_back({FromUtf8(text), panel});
    };
    for (const IndexEntry& entry : library.index) add(entry.keyword, entry.panel);
    for (const Panel& panel : library.panels) add(panel.title, panel.id);
    std::map<QString, int> uses;
    for (const IndexLine& line : lines) ++uses[line.text.toCaseFolded()];
    for (IndexLine& line : lines)
        if (uses[line.text.toCaseFolded()] > 1)
            line.text += QStringLiteral(" \u2014 ") + FromUtf8(library.Find(line.panel)->title);
    std::stable_sort(lines.begin(), lines.end(), [](const IndexLine& a, const IndexLine& b) {
        return QString::localeAwareCompare(a.text.toCaseFolded(), b.text.toCaseFolded()) < 0;
    });
    return lines;
}

}  // namespace

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar(layout);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    tabs_ = new QTabWidget(splitter);
    contents_ = new QTreeWidget(tabs_);
    contents_->setHeaderHidden(true);
    contents_->setRootIsDecorated(true);
    tabs_->addTab(contents_, tr("Contents"));
    tabs_->addTab(buildIndexPane(), tr("Index"));
    browser_ = new QTextBrowser(splitter);
    browser_->setOpenLinks(false);
    browser_->document()->setDefaultStyleSheet(PanelStyleSheet());
    browser_->document()->setDocumentMargin(14);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 530});
    layout->addWidget(splitter, 1);

    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (std::optional<std::uint16_t> panel = PanelOfUrl(url)) showPanel(*panel);
    });
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showPanel(static_cast<std::uint16_t>(item->data(0, kPanelRole).toUInt())); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showPanel(static_cast<std::uint16_t>(item->data(0, kPanelRole).toUInt())); });
    resize(800, 600);
}

void HelpWindow::buildToolBar(QVBoxLayout* layout)
{
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"), this, [this] { step(-1); });
    back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back_->setToolTip(tr("Back to the previous topic (Alt+Left)"));
    forward_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"), this, [this] { step(1); });
    forward_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    forward_->setToolTip(tr("Forward to the next topic (Alt+Right)"));
    toolBar->addSeparator();
    toolBar->addAction(tr("Contents"), this, [this] { showContents(); });
    toolBar->addAction(tr("Index"), this, [this] { showIndex(); });
    toolBar->addAction(tr("Using Help"), this, [this] { showUsingHelp(); });
    layout->addWidget(toolBar);
}

QWidget* HelpWindow::buildIndexPane()
{
    auto* pane = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(4, 4, 4, 4);
    filter_ = new QLineEdit(pane);
    filter_->setPlaceholderText(tr("Type to find a topic"));
    filter_->setClearButtonEnabled(true);
    filter_->installEventFilter(this);
    index_ = new QListWidget(pane);
    layout->addWidget(filter_);
    layout->addWidget(index_, 1);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) { filterIndex(text); });
    connect(filter_, &QLineEdit::returnPressed, this, [this] { openIndexItem(); });
    connect(index_, &QListWidget::itemActivated, this, [this] { openIndexItem(); });
    connect(index_, &QListWidget::itemClicked, this, [this] { openIndexItem(); });
    return pane;
}

void HelpWindow::setLibrary(const Library* library)
{
    library_ = library;
    history_.clear();
    position_ = -1;
    fillContents();
    fillIndex();
    render();
}

void HelpWindow::setShowPanelIds(bool show)
{
    showPanelIds_ = show;
    render();
}

void HelpWindow::fillContents()
{
    contents_->clear();
    if (!library_) return;
    std::map<std::uint16_t, QTreeWidgetItem*> items;
    for (const Panel& panel : library_->panels) {
        QTreeWidgetItem* parent = panel.parent && items.count(panel.parent) ? items[panel.parent] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(contents_);
        item->setText(0, FromUtf8(panel.title));
        item->setData(0, kPanelRole, panel.id);
        items[panel.id] = item;
    }
    contents_->expandAll();
}

void HelpWindow::fillIndex()
{
    index_->clear();
    if (!library_) return;
    for (const IndexLine& line : IndexLines(*library_)) {
        auto* item = new QListWidgetItem(line.text, index_);
        item->setData(kPanelRole, line.panel);
        item->setToolTip(FromUtf8(library_->Find(line.panel)->title));
    }
    filterIndex(filter_->text());
}

void HelpWindow::filterIndex(const QString& text)
{
    const QString wanted = text.trimmed();
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < index_->count(); ++row) {
        QListWidgetItem* item = index_->item(row);
        const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first) first = item;
    }
    index_->setCurrentItem(first);
}

void HelpWindow::openIndexItem()
{
    QListWidgetItem* item = index_->currentItem();
    if (!item || item->isHidden()) return;
    showPanel(static_cast<std::uint16_t>(item->data(kPanelRole).toUInt()));
}

void HelpWindow::showPanel(std::uint16_t panel)
{
    if (!library_ || !library_->Find(panel)) return;
    navigate({false, panel});
}

void HelpWindow::showUsingHelp() { navigate({true, 0}); }

void HelpWindow::showIndex()
{
    tabs_->setCurrentIndex(1);
    bringUp();
    filter_->setFocus(Qt::OtherFocusReason);
    filter_->selectAll();
}

void HelpWindow::showContents()
{
    tabs_->setCurrentIndex(0);
    bringUp();
    contents_->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::navigate(const HelpPage& page)
{
    if (position_ < 0 || history_[position_] != page) {
        history_.resize(static_cast<std::size_t>(position_ + 1));
        history_.push_back(page);
        position_ = static_cast<int>(history_.size()) - 1;
    }
    render();
    bringUp();
}

void HelpWindow::step(int delta)
{
    const int target = position_ + delta;
    if (target < 0 || target >= static_cast<int>(history_.size())) return;
    position_ = target;
    render();
}

void HelpWindow::render()
{
    back_->setEnabled(position_ > 0);
    forward_->setEnabled(position_ >= 0 && position_ + 1 < static_cast<int>(history_.size()));
    if (position_ < 0) {
        browser_->clear();
        return;
    }
    const HelpPage page = history_[position_];
    const Panel* panel = page.usingHelp ? &UsingHelpPanel() : library_ ? library_->Find(page.panel) : nullptr;
    if (!panel) {
        browser_->clear();
        return;
    }
    browser_->setHtml(PanelHtml(*panel, showPanelIds_ && !page.usingHelp));
    // The contents follow the page, without that choice leading anywhere.
    QSignalBlocker blocker(contents_);
    contents_->clearSelection();
    for (QTreeWidgetItemIterator it(contents_); *it; ++it)
        if (!page.usingHelp && (*it)->data(0, kPanelRole).toUInt() == page.panel) {
            contents_->setCurrentItem(*it);
            contents_->scrollToItem(*it);
        }
}

void HelpWindow::placeBeside(QWidget* anchor)
{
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
    const int availableBottom = available.y() + available.height();
    int x = frame.x() + frame.width() + 8;
    if (x + outerWidth > availableRight) x = std::max(available.x(), availableRight - outerWidth);
    const int y = std::clamp(frame.y(), available.y(), std::max(available.y(), availableBottom - outerHeight));
    // move() places the frame's outer corner.
    move(x, y);
}

void HelpWindow::bringUp()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

HelpPage HelpWindow::currentPage() const { return position_ >= 0 ? history_[position_] : HelpPage{}; }

Navigator HelpWindow::navigator() const { return tabs_->currentIndex() == 1 ? Navigator::Index : Navigator::Contents; }

QString HelpWindow::pageText() const { return browser_->toPlainText(); }

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        showUsingHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Up and Down in the filter box move in the list below it, so the user can
// type, pick and press Enter without leaving the box.
bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            int row = index_->currentRow();
            const int delta = key == Qt::Key_Down ? 1 : -1;
            for (int next = row + delta; next >= 0 && next < index_->count(); next += delta)
                if (!index_->item(next)->isHidden()) {
                    index_->setCurrentRow(next);
                    break;
                }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pm::help
