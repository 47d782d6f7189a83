/*
 * Opens the REXX book at its start page or at the page for a keyword. The lookup needs the
 * finished index, so OpenAtKeyword parks the keyword in pendingKeyword_, and ResolvePendingKeyword
 * takes it up at once or when indexCreated arrives. A match shows its page; a miss shows the start
 * page with the index pane filtered. KeywordResolved tells which of the two happened.
 */
#include "BookWindow.h"

#include "TopicBrowser.h"

#include <QAction>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

constexpr char kBookTitle[] = "REXX Book";
constexpr char kStartPage[] = "qthelp://quillet.book.rexx/rexx/start.html";

// The first REXX symbol of a text: what a selection such as "SysFileTree(" or
// "say 'hello'" was meant to name.
QString FirstSymbol(const QString& text)
{
    static const QRegularExpression symbol("[A-Za-z0-9_.!?@#$]+");
    // Text without such a character, "+-" for one, gives an empty string, which callers must allow
    // for.
    return symbol.match(text).captured(0);
}

} // namespace

BookWindow::BookWindow(const QString& collectionFile, bool stale, QWidget* parent)
    : HelpViewer(collectionFile, stale, parent)
{
    BuildActions();
    resize(1000, 700);
    setWindowTitle(kBookTitle);

    // QTextBrowser tells of the new page before source() names it.
    connect(Browser(), &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser()->documentTitle();
        // The start page bears the book's own title.
        const bool bookTitleOnly = title.isEmpty() || title == QLatin1String(kBookTitle);
        // A page titled "SAY" gives "SAY - REXX Book".
        setWindowTitle(bookTitleOnly ? QString(kBookTitle) : title + " - " + kBookTitle);
    });
    connect(Engine()->indexModel(), &QHelpIndexModel::indexCreated, this, &BookWindow::ResolvePendingKeyword);
}

void BookWindow::BuildActions()
{
    QAction* start = NavigationBar()->addAction(tr("Start"), this, &BookWindow::OpenAtStart);
    start->setShortcut(Qt::ALT | Qt::Key_Home);
    start->setToolTip(tr("The book's start (Alt+Home)"));
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // The action sits in no menu or toolbar, so the window itself must hold it for the shortcut to
    // work.
    addAction(quit);
}

void BookWindow::OpenAtStart()
{
    ShowTopic(QUrl(kStartPage));
}

void BookWindow::OpenAtKeyword(const QString& keyword)
{
    // Runs of white space become one blank, and a keyword still waiting is replaced: the last
    // request wins.
    pendingKeyword_ = keyword.simplified();
    if (pendingKeyword_.isEmpty()) {
        OpenAtStart();
        return;
    }
    if (IsIndexReady()) ResolvePendingKeyword();
}

// The index entry that text names: the whole text, else its first symbol,
// compared without regard to case.
QString BookWindow::IndexEntryFor(const QString& text) const
{
    const QStringList entries = Engine()->indexModel()->stringList();
    // For "say 'hello'" the whole text is tried first, then "say", which matches an entry "SAY".
    // The entry is returned in the index's own spelling.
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
    // Cleared before the lookup, so a later indexCreated finds nothing pending and leaves the
    // reader's page alone.
    pendingKeyword_.clear();
    const QString entry = IndexEntryFor(keyword);
    const QList<QHelpLink> documents = entry.isEmpty() ? QList<QHelpLink>() : Engine()->documentsForKeyword(entry);
    if (!documents.isEmpty()) {
        // When several pages share the keyword, the first is shown.
        ShowTopic(documents.first().url);
        Browser()->setFocus();
        emit KeywordResolved(true);
        return;
    }
    OpenAtStart();
    Panes()->setCurrentIndex(IndexPane);
    const QString symbol = FirstSymbol(keyword);
    // A keyword with no symbol in it filters as it stands, so the filter never ends up empty here.
    IndexFilter()->setText(symbol.isEmpty() ? keyword : symbol);
    IndexFilter()->setFocus();
    statusBar()->showMessage(tr("\"%1\" is not in the index.").arg(keyword));
    emit KeywordResolved(false);
}
