// The page pane: shows the book's topics, which it reads from the help
// engine, and keeps the history for back and forward.
#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

class TopicBrowser : public QTextBrowser {
    Q_OBJECT
public:
    TopicBrowser(QHelpEngineCore& engine, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngineCore& engine_;
};
