// The viewer's window: the help viewer's panes over the book, with the
// book's start in the tool bar and the lookup of a keyword.
#pragma once

#include "HelpViewer.h"

#include <QString>
#include <QUrl>

class BookWindow : public HelpViewer {
    Q_OBJECT
public:
    // collectionFile: a help collection with the book registered. stale: the
    // book changed since the search index was built.
    BookWindow(const QString& collectionFile, bool stale, QWidget* parent = nullptr);

    void OpenAtStart();
    // Shows the topic whose index entry is the keyword, compared without
    // regard to case; a keyword that is not in the index shows the index,
    // searched for it. Takes effect once the index is ready.
    void OpenAtKeyword(const QString& keyword);

signals:
    // The keyword given to OpenAtKeyword has been looked up.
    void KeywordResolved(bool found);

private:
    void BuildActions();
    void ResolvePendingKeyword();
    QString IndexEntryFor(const QString& text) const;

    QString pendingKeyword_;
};
