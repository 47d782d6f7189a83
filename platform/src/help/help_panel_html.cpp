/*
 * Renders a panel to HTML by walking its blocks in order: spans become nested inline tags, and a
 * run of list items shares one list element. Text is escaped before markup goes around it, so a <
 * in a title or span shows as a character. The class names written here are the selectors of
 * PanelStyleSheet, and PanelOfUrl reads back what PanelUrl builds, so each of these pairs has to
 * change together.
 */
#include "help/help_panel_html.h"

namespace pm::help {
namespace {

const QString kScheme = QStringLiteral("panel");

QString Escaped(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())).toHtmlEscaped(); }

QString SpanHtml(const Span& span)
{
    QString html = Escaped(span.text);
    // QTextDocument draws no borders around inline text, so a key cap is a
    // tinted run with a thin space either side.
    if (span.style & kKey)
        html = QStringLiteral("<span class=\"key\">&#8201;%1&#8201;</span>").arg(html);
    if (span.style & kCode) html = QStringLiteral("<span class=\"code\">%1</span>").arg(html);
    if (span.style & kItalic) html = QStringLiteral("<i>%1</i>").arg(html);
    if (span.style & kBold) html = QStringLiteral("<b>%1</b>").arg(html);
    // A link of 0 means the span has none. The anchor goes on last and encloses the other tags: a
    // bold "Open" linked to panel 12 becomes <a href="panel:12"><b>Open</b></a>.
    if (span.link) html = QStringLiteral("<a href=\"%1\">%2</a>").arg(PanelUrl(span.link).toString(), html);
    return html;
}

QString SpansHtml(const std::vector<Span>& spans)
{
    QString html;
    for (const Span& span : spans) html += SpanHtml(span);
    return html;
}

QString ListTag(BlockKind kind) { return kind == BlockKind::Bullet ? QStringLiteral("ul") : QStringLiteral("ol"); }

bool IsListItem(BlockKind kind) { return kind == BlockKind::Bullet || kind == BlockKind::Numbered; }

QString BlockHtml(const Block& block)
{
    switch (block.kind) {
    case BlockKind::Heading: return QStringLiteral("<h3>%1</h3>").arg(SpansHtml(block.spans));
    case BlockKind::Example: {
        QString text;
        // The text goes into a pre element without the spans' styles and links.
        for (const Span& span : block.spans) text += Escaped(span.text);
        return QStringLiteral("<table class=\"example\" width=\"100%\" cellpadding=\"6\"><tr><td><pre>%1</pre></td></tr></table>")
            .arg(text);
    }
    default: return QStringLiteral("<p>%1</p>").arg(SpansHtml(block.spans));
    }
}

}  // namespace

QString PanelHtml(const Panel& panel, bool showPanelId)
{
    QString html = QStringLiteral("<h2>%1").arg(Escaped(panel.title));
    if (showPanelId) html += QStringLiteral(" <span class=\"panelid\">(%1)</span>").arg(panel.id);
    html += QStringLiteral("</h2>");
    const std::vector<Block>& blocks = panel.blocks;
    // The header does not advance i; both branches below do.
    for (std::size_t i = 0; i < blocks.size();) {
        if (!IsListItem(blocks[i].kind)) {
            html += BlockHtml(blocks[i++]);
            continue;
        }
        const BlockKind kind = blocks[i].kind;
        html += QStringLiteral("<%1>").arg(ListTag(kind));
        // The first pass always matches, since kind came from this block, so the outer loop moves
        // on. Bullet, Bullet, Numbered gives a ul of two items, then an ol of one.
        for (; i < blocks.size() && blocks[i].kind == kind; ++i)
            html += QStringLiteral("<li>%1</li>").arg(SpansHtml(blocks[i].spans));
        html += QStringLiteral("</%1>").arg(ListTag(kind));
    }
    return html;
}

QString PanelStyleSheet()
{
    return QStringLiteral(
        "h2 { color: #1d3f66; font-size: x-large; margin-bottom: 10px; }"
        "h3 { color: #1d3f66; font-size: medium; margin-top: 14px; margin-bottom: 4px; }"
        "p { margin-top: 0px; margin-bottom: 9px; }"
        "li { margin-bottom: 4px; }"
        "a { color: #1a5fb4; text-decoration: none; }"
        ".key { background-color: #e3e6ec; font-weight: 600; white-space: pre; }"
        ".code { font-family: monospace; color: #6a2c00; }"
        ".panelid { color: #8a8a8a; font-size: small; font-weight: normal; }"
        "table.example { background-color: #f4f2ea; margin-bottom: 9px; }"
        "pre { font-family: monospace; margin: 0px; }");
}

QUrl PanelUrl(std::uint16_t panel) { return QUrl(kScheme + QLatin1Char(':') + QString::number(panel)); }

std::optional<std::uint16_t> PanelOfUrl(const QUrl& url)
{
    if (url.scheme() != kScheme) return std::nullopt;
    bool ok = false;
    const uint id = url.path().toUInt(&ok);
    // The range is checked before the cast, which would turn 65537 into panel 1. Empty or
    // non-numeric paths fail in toUInt.
    if (!ok || id == 0 || id > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(id);
}

}  // namespace pm::help
