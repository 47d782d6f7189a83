/*
 * Serves the text browser's requests for pages and resources, first from the pages held in memory,
 * then from the help engine's collection.
 */
#include "TopicBrowser.h"

#include <QHelpEngineCore>

TopicBrowser::TopicBrowser(QHelpEngineCore& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine)
{
    // A collection links only to its own topics; anything else stays unopened.
    setOpenExternalLinks(false);
}

void TopicBrowser::AddPage(const QUrl& url, const QString& html)
{
    pages_.insert(url, html);
}

QVariant TopicBrowser::loadResource(int type, const QUrl& name)
{
    if (const auto page = pages_.constFind(name); page != pages_.constEnd() && type == QTextDocument::HtmlResource)
        return *page;
    if (name.scheme() != QLatin1String("qthelp")) return {};
    const QByteArray data = engine_.fileData(name);
    if (data.isEmpty()) return {};
    // Pages and style sheets go back as text decoded from UTF-8; images and other resources stay
    // raw bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) return QString::fromUtf8(data);
    return data;
}
