#include "TopicBrowser.h"

#include <QHelpEngineCore>

TopicBrowser::TopicBrowser(QHelpEngineCore& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine)
{
    // The book links only to its own topics; anything else stays unopened.
    setOpenExternalLinks(false);
}

QVariant TopicBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != QLatin1String("qthelp")) return {};
    const QByteArray data = engine_.fileData(name);
    if (data.isEmpty()) return {};
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) return QString::fromUtf8(data);
    return data;
}
