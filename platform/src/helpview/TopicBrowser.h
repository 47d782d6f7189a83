// The page pane: shows the topics of a help collection, which it reads from
// the help engine, and keeps the history for back and forward. A viewer may
// add pages of its own, held in memory under URLs of their own.
#pragma once

#include <QHash>
#include <QTextBrowser>
#include <QUrl>

class QHelpEngineCore;

class TopicBrowser : public QTextBrowser {
    Q_OBJECT
public:
    TopicBrowser(QHelpEngineCore& engine, QWidget* parent = nullptr);

    void AddPage(const QUrl& url, const QString& html);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHelpEngineCore& engine_;
    QHash<QUrl, QString> pages_;
};
