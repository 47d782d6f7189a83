// The viewer's window: the contents tree, the index and the full-text search
// on the left, the topic on the right, with back, forward and the book's
// start in the tool bar.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class TopicBrowser;

class BookWindow : public QMainWindow {
    Q_OBJECT
public:
    // collectionFile: a help collection with the book registered. stale: the
    // book changed since the search index was built.
    BookWindow(const QString& collectionFile, bool stale, QWidget* parent = nullptr);
    ~BookWindow() override;

    void OpenAtStart();
    // Shows the topic whose index entry is the keyword, compared without
    // regard to case; a keyword that is not in the index shows the index,
    // searched for it. Takes effect once the index is ready.
    void OpenAtKeyword(const QString& keyword);

    QUrl CurrentTopic() const;
    QTabWidget* Panes() const { return panes_; }
    QLineEdit* IndexFilter() const { return indexFilter_; }
    TopicBrowser* Browser() const { return browser_; }
    bool IsIndexReady() const;

signals:
    // The keyword given to OpenAtKeyword has been looked up.
    void KeywordResolved(bool found);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildContentsPane();
    QWidget* BuildIndexPane();
    QWidget* BuildSearchPane();
    void BuildActions();
    void ShowTopic(const QUrl& url);
    void ResolvePendingKeyword();
    QString IndexEntryFor(const QString& text) const;
    void SyncContents(const QUrl& topic);
    void FocusPaneField();

    QHelpEngine* engine_;
    TopicBrowser* browser_ = nullptr;
    QTabWidget* panes_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QString pendingKeyword_;
};
