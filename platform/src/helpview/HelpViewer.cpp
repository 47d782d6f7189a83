#include "HelpViewer.h"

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
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

HelpViewer::HelpViewer(const QString& collectionFile, bool stale, QWidget* parent)
    : QMainWindow(parent), engine_(new QHelpEngine(collectionFile, this))
{
    engine_->setReadOnly(false);  // the search index is written beside the collection
    // The collections have no filters. Qt's filter engine would restrict the
    // full-text search to the versions its filter names, and documentation
    // without a version would then find nothing.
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

    // QTextBrowser tells of the new page before source() names it.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::SyncContents);
    connect(browser_, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
        statusBar()->showMessage(link.isEmpty() ? QString() : link.fileName());
    });
    // The contents are built in a thread of Qt Help's own and may arrive, or be
    // built anew, after the topic is shown.
    QHelpContentModel* contentModel = engine_->contentModel();
    connect(contentModel, &QHelpContentModel::contentsCreated, this, [this] { SyncContents(browser_->source()); },
            Qt::QueuedConnection);
    connect(contentModel, &QAbstractItemModel::modelReset, this, [this] { SyncContents(browser_->source()); },
            Qt::QueuedConnection);

    // Without a collection there is nothing to index, and Qt Help would put
    // the index in the current folder.
    QHelpSearchEngine* search = engine_->searchEngine();
    if (collectionFile.isEmpty())
        return;
    if (stale)
        search->reindexDocumentation();
    else
        search->scheduleIndexDocumentation();
}

HelpViewer::~HelpViewer()
{
    engine_->searchEngine()->cancelIndexing();
    engine_->searchEngine()->cancelSearching();
}

QWidget* HelpViewer::BuildContentsPane()
{
    QHelpContentWidget* contents = engine_->contentWidget();
    contents->setHeaderHidden(true);
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpViewer::ShowTopic);
    // A single click opens a topic; Enter and a double click open it through linkActivated.
    connect(contents, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (QHelpContentItem* item = engine_->contentModel()->contentItemAt(index)) ShowTopic(item->url());
    });
    return contents;
}

QWidget* HelpViewer::BuildIndexPane()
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

QWidget* HelpViewer::BuildSearchPane()
{
    QHelpSearchEngine* search = engine_->searchEngine();
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(4, 4, 4, 4);
    QHelpSearchQueryWidget* query = search->queryWidget();
    layout->addWidget(query);
    layout->addWidget(search->resultWidget(), 1);
    connect(query, &QHelpSearchQueryWidget::search, search, [search, query] { search->search(query->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpViewer::ShowTopic);
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this] { statusBar()->showMessage(tr("Indexing for search...")); });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this] { statusBar()->clearMessage(); });
    return pane;
}

void HelpViewer::BuildActions()
{
    navigation_ = addToolBar(tr("Navigation"));
    navigation_->setMovable(false);
    navigation_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    back_ = navigation_->addAction(tr("Back"), browser_, &QTextBrowser::backward);
    back_->setShortcut(QKeySequence::Back);
    back_->setToolTip(tr("Back (%1)").arg(back_->shortcut().toString(QKeySequence::NativeText)));
    back_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    forward_ = navigation_->addAction(tr("Forward"), browser_, &QTextBrowser::forward);
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setToolTip(tr("Forward (%1)").arg(forward_->shortcut().toString(QKeySequence::NativeText)));
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);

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
}

void HelpViewer::ShowTopic(const QUrl& url)
{
    if (url.isValid() && url != browser_->source()) browser_->setSource(url);
}

void HelpViewer::ShowPane(Pane pane)
{
    panes_->setCurrentIndex(pane);
    switch (pane) {
    case IndexPane:
        indexFilter_->setFocus(Qt::OtherFocusReason);
        indexFilter_->selectAll();
        break;
    case SearchPane: engine_->searchEngine()->queryWidget()->setFocus(Qt::OtherFocusReason); break;
    case ContentsPane: engine_->contentWidget()->setFocus(Qt::OtherFocusReason); break;
    }
}

bool HelpViewer::IsIndexReady() const
{
    QHelpIndexModel* model = engine_->indexModel();
    return !model->isCreatingIndex() && model->rowCount() > 0;
}

void HelpViewer::SyncContents(const QUrl& topic)
{
    QHelpContentWidget* contents = engine_->contentWidget();
    contents->expandToDepth(0);
    const QModelIndex index = contents->indexOf(topic);
    if (!index.isValid()) return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) contents->expand(parent);
    contents->setCurrentIndex(index);
    contents->scrollTo(index);
}

void HelpViewer::FocusPaneField()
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

QUrl HelpViewer::CurrentTopic() const
{
    return browser_->source();
}

// The look-for line steers the index list below it: the arrow and page keys
// move in the list while the typing goes on in the line.
bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Alt and a tab's letter reach the tab bar as a shortcut, and the tab bar
    // keeps the focus; what the user types next is meant for the tab's field.
    // Queued: the tab bar shows the tab only once the shortcut is delivered.
    if (watched == panes_->tabBar() && event->type() == QEvent::Shortcut) {
        QMetaObject::invokeMethod(this, &HelpViewer::FocusPaneField, Qt::QueuedConnection);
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
