#include "BookWindow.h"

#include "TopicBrowser.h"

#include <QAction>
#include <QCoreApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr char kBookTitle[] = "REXX Book";
constexpr char kStartPage[] = "qthelp://quillet.book.rexx/rexx/start.html";

// The first REXX symbol of a text: what a selection such as "SysFileTree(" or
// "say 'hello'" was meant to name.
QString FirstSymbol(const QString& text)
{
    static const QRegularExpression symbol("[A-Za-z0-9_.!?@#$]+");
    return symbol.match(text).captured(0);
}

} // namespace

BookWindow::BookWindow(const QString& collectionFile, bool stale, QWidget* parent)
    : QMainWindow(parent), engine_(new QHelpEngine(collectionFile, this))
{
    engine_->setReadOnly(false);  // the search index is written beside the collection
    // The book has no filters. Qt's filter engine would restrict the full-text
    // search to the versions its filter names, and a book without a version
    // would then find nothing.
    engine_->setUsesFilterEngine(false);
    engine_->setupData();
    browser_ = new TopicBrowser(*engine_);
    panes_ = new QTabWidget;
    panes_->addTab(BuildContentsPane(), tr("&Contents"));
    panes_->addTab(BuildIndexPane(), tr("&Index"));
    panes_->addTab(BuildSearchPane(), tr("&Search"));
    panes_->tabBar()->installEventFilter(this);

    auto* splitter = new QSplitter;
    splitter->addWidget(panes_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 740});
    setCentralWidget(splitter);
    BuildActions();
    resize(1000, 700);
    setWindowTitle(kBookTitle);

    // QTextBrowser tells of the new page before source() names it.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        const QString title = browser_->documentTitle();
        // The start page bears the book's own title.
        const bool bookTitleOnly = title.isEmpty() || title == QLatin1String(kBookTitle);
        setWindowTitle(bookTitleOnly ? QString(kBookTitle) : title + " - " + kBookTitle);
        SyncContents(url);
    });
    connect(browser_, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
        statusBar()->showMessage(link.isEmpty() ? QString() : link.fileName());
    });
    connect(engine_->indexModel(), &QHelpIndexModel::indexCreated, this, &BookWindow::ResolvePendingKeyword);
    // The contents are built in a thread of Qt Help's own and may arrive, or be
    // built anew, after the topic is shown.
    QHelpContentModel* contentModel = engine_->contentModel();
    connect(contentModel, &QHelpContentModel::contentsCreated, this, [this] { SyncContents(browser_->source()); },
            Qt::QueuedConnection);
    connect(contentModel, &QAbstractItemModel::modelReset, this, [this] { SyncContents(browser_->source()); },
            Qt::QueuedConnection);

    QHelpSearchEngine* search = engine_->searchEngine();
    if (stale)
        search->reindexDocumentation();
    else
        search->scheduleIndexDocumentation();
}

BookWindow::~BookWindow()
{
    engine_->searchEngine()->cancelIndexing();
    engine_->searchEngine()->cancelSearching();
}

QWidget* BookWindow::BuildContentsPane()
{
    QHelpContentWidget* contents = engine_->contentWidget();
    contents->setHeaderHidden(true);
    connect(contents, &QHelpContentWidget::linkActivated, this, &BookWindow::ShowTopic);
    // A single click opens a topic; Enter and a double click open it through linkActivated.
    connect(contents, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (QHelpContentItem* item = engine_->contentModel()->contentItemAt(index)) ShowTopic(item->url());
    });
    return contents;
}

QWidget* BookWindow::BuildIndexPane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* label = new QLabel(tr("&Look for:"));
    indexFilter_ = new QLineEdit;
    label->setBuddy(indexFilter_);
    QHelpIndexWidget* index = engine_->indexWidget();
    layout->addWidget(label);
    layout->addWidget(indexFilter_);
    layout->addWidget(index);
    connect(indexFilter_, &QLineEdit::textChanged, index, [index](const QString& text) { index->filterIndices(text); });
    connect(indexFilter_, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { ShowTopic(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& documents, const QString&) {
        if (!documents.isEmpty()) ShowTopic(documents.first().url);
    });
    indexFilter_->installEventFilter(this);
    return pane;
}

QWidget* BookWindow::BuildSearchPane()
{
    QHelpSearchEngine* search = engine_->searchEngine();
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(4, 4, 4, 4);
    QHelpSearchQueryWidget* query = search->queryWidget();
    layout->addWidget(query);
    layout->addWidget(search->resultWidget(), 1);
    connect(query, &QHelpSearchQueryWidget::search, search, [search, query] { search->search(query->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &BookWindow::ShowTopic);
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { statusBar()->showMessage(tr("Indexing the book for search...")); });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] { statusBar()->clearMessage(); });
    return pane;
}

void BookWindow::BuildActions()
{
    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* back = bar->addAction(tr("Back"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setToolTip(tr("Back (%1)").arg(back->shortcut().toString(QKeySequence::NativeText)));
    back->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction* forward = bar->addAction(tr("Forward"), browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setToolTip(tr("Forward (%1)").arg(forward->shortcut().toString(QKeySequence::NativeText)));
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    QAction* start = bar->addAction(tr("Start"), this, &BookWindow::OpenAtStart);
    start->setShortcut(Qt::ALT | Qt::Key_Home);
    start->setToolTip(tr("The book's start (Alt+Home)"));

    // F6 moves between the left panes and the topic, as in other viewers.
    auto* switchPane = new QAction(this);
    switchPane->setShortcut(Qt::Key_F6);
    connect(switchPane, &QAction::triggered, this, [this] {
        if (browser_->hasFocus())
            panes_->currentWidget()->setFocus();
        else
            browser_->setFocus();
    });
    addAction(switchPane);
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);
}

void BookWindow::ShowTopic(const QUrl& url)
{
    if (url.isValid() && url != browser_->source()) browser_->setSource(url);
}

void BookWindow::OpenAtStart()
{
    ShowTopic(QUrl(kStartPage));
}

void BookWindow::OpenAtKeyword(const QString& keyword)
{
    pendingKeyword_ = keyword.simplified();
    if (pendingKeyword_.isEmpty()) {
        OpenAtStart();
        return;
    }
    if (IsIndexReady()) ResolvePendingKeyword();
}

bool BookWindow::IsIndexReady() const
{
    QHelpIndexModel* model = engine_->indexModel();
    return !model->isCreatingIndex() && model->rowCount() > 0;
}

// The index entry that text names: the whole text, else its first symbol,
// compared without regard to case.
QString BookWindow::IndexEntryFor(const QString& text) const
{
    const QStringList entries = engine_->indexModel()->stringList();
    for (const QString& wanted : {text, FirstSymbol(text)}) {
        for (const QString& entry : entries) {
            if (!wanted.isEmpty() && entry.compare(wanted, Qt::CaseInsensitive) == 0) return entry;
        }
    }
    return {};
}

void BookWindow::ResolvePendingKeyword()
{
    if (pendingKeyword_.isEmpty()) return;
    const QString keyword = pendingKeyword_;
    pendingKeyword_.clear();
    const QString entry = IndexEntryFor(keyword);
    const QList<QHelpLink> documents = entry.isEmpty() ? QList<QHelpLink>() : engine_->documentsForKeyword(entry);
    if (!documents.isEmpty()) {
        ShowTopic(documents.first().url);
        browser_->setFocus();
        emit KeywordResolved(true);
        return;
    }
    OpenAtStart();
    panes_->setCurrentIndex(1);
    const QString symbol = FirstSymbol(keyword);
    indexFilter_->setText(symbol.isEmpty() ? keyword : symbol);
    indexFilter_->setFocus();
    statusBar()->showMessage(tr("\"%1\" is not in the index.").arg(keyword));
    emit KeywordResolved(false);
}

void BookWindow::SyncContents(const QUrl& topic)
{
    QHelpContentWidget* contents = engine_->contentWidget();
    contents->expandToDepth(0);
    const QModelIndex index = contents->indexOf(topic);
    if (!index.isValid()) return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) contents->expand(parent);
    contents->setCurrentIndex(index);
    contents->scrollTo(index);
}

void BookWindow::FocusPaneField()
{
    QWidget* pane = panes_->currentWidget();
    auto* line = pane == indexFilter_->parentWidget() ? indexFilter_ : pane->findChild<QLineEdit*>();
    if (line == nullptr) {
        pane->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // As a label's mnemonic does: the field's text is selected, for typing
    // over. Qt may have moved the focus into the page already, with the
    // text left as it was.
    line->setFocus(Qt::ShortcutFocusReason);
    line->selectAll();
}

QUrl BookWindow::CurrentTopic() const
{
    return browser_->source();
}

// The look-for line steers the index list below it: the arrow and page keys
// move in the list while the typing goes on in the line.
bool BookWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Alt and a tab's letter reach the tab bar as a shortcut, and the tab bar
    // keeps the focus; what the user types next is meant for the tab's field.
    // Queued: the tab bar shows the tab only once the shortcut is delivered.
    if (watched == panes_->tabBar() && event->type() == QEvent::Shortcut) {
        QMetaObject::invokeMethod(this, &BookWindow::FocusPaneField, Qt::QueuedConnection);
        return false;
    }
    if (watched == indexFilter_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(engine_->indexWidget(), event);
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
