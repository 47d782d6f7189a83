// A window on a help collection: the contents tree, the index and the
// full-text search on the left, the topic on the right, with back and
// forward in the tool bar. The REXX book's viewer and the help manager's
// help window are both made of it.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

class QAction;
class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QToolBar;
class TopicBrowser;

class HelpViewer : public QMainWindow {
    Q_OBJECT
public:
    enum Pane { ContentsPane = 0, IndexPane = 1, SearchPane = 2 };

    // collectionFile: a help collection with its documentation registered.
    // stale: the documentation changed since the search index was built.
    HelpViewer(const QString& collectionFile, bool stale, QWidget* parent = nullptr);
    ~HelpViewer() override;

    void ShowTopic(const QUrl& url);
    // Brings a pane of the left side forward and gives it the focus.
    void ShowPane(Pane pane);

    QUrl CurrentTopic() const;
    QTabWidget* Panes() const { return panes_; }
    QLineEdit* IndexFilter() const { return indexFilter_; }
    TopicBrowser* Browser() const { return browser_; }
    QToolBar* NavigationBar() const { return navigation_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }
    bool IsIndexReady() const;

protected:
    QHelpEngine* Engine() const { return engine_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildContentsPane();
    QWidget* BuildIndexPane();
    QWidget* BuildSearchPane();
    void BuildActions();
    void SyncContents(const QUrl& topic);
    void FocusPaneField();

    QHelpEngine* engine_;
    TopicBrowser* browser_ = nullptr;
    QTabWidget* panes_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QToolBar* navigation_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
};
