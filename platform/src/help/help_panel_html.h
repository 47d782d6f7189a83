// Turns a help panel into the HTML that the help window's browser shows.
// Links become "panel:<id>" URLs, which the window follows itself.
#pragma once

#include "help/help_library_model.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace pm::help {

QString PanelHtml(const Panel& panel, bool showPanelId);

// The style sheet the browser's document uses for PanelHtml's output.
QString PanelStyleSheet();

QUrl PanelUrl(std::uint16_t panel);
// The panel a URL of PanelUrl leads to, or nullopt for any other URL.
std::optional<std::uint16_t> PanelOfUrl(const QUrl& url);

}  // namespace pm::help
