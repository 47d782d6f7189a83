// The help manager's own page on using the help window. It belongs to the
// help manager, not to any library, and is shown for HM_DISPLAY_HELP with
// panel 0 and for F1 inside the help window.
#pragma once

#include <QString>
#include <QUrl>

namespace pm::help {

QUrl UsingHelpUrl();
QString UsingHelpHtml();

}  // namespace pm::help
