/*
 * Supplies a fixed page of help text and the URL that stands for it. HelpWindow registers the two
 * with its browser when it is built, then shows the page by that URL. The text describes keys and
 * panes that HelpWindow and HelpViewer implement, so a change to their behavior has to be carried
 * over here.
 */
#include "help/help_using_panel.h"

namespace pm::help {

// HelpWindow::PageAt compares the current topic with this URL to tell this page from a library
// panel, so registering, showing and comparing must all use the same value. Its scheme is not
// "panel", so PanelOfUrl returns nullopt for it.
QUrl UsingHelpUrl() { return QUrl(QStringLiteral("pm-help:using-help")); }

QString UsingHelpHtml()
{
    // The page carries its own style rules and does not draw on PanelStyleSheet. The key rule and
    // the thin spaces (&#8201;) around key names repeat what SpanHtml produces, so keys look alike
    // on both kinds of page. The title element is what HelpWindow::pageTitle reports while this
    // page is shown.
    return QStringLiteral(
        "<html><head><title>Using help</title><style>"
        "h1 { color: #1d3f66; font-size: x-large; }"
        "h2 { color: #1d3f66; font-size: medium; margin-top: 14px; margin-bottom: 4px; }"
        ".key { background-color: #e3e6ec; font-weight: 600; white-space: pre; }"
        "</style></head><body>"
        "<h1>Using help</h1>"
        "<p>This window shows the help of the program you are working with. Each page is a topic; "
        "its title is at the top of the page.</p>"
        "<h2>Moving between topics</h2><ul>"
        "<li>Click a word shown in blue to go to the topic it names.</li>"
        "<li><b>Back</b> (<span class=\"key\">&#8201;Alt+Left&#8201;</span>) returns to the topic you read before "
        "it; <b>Forward</b> (<span class=\"key\">&#8201;Alt+Right&#8201;</span>) goes ahead again.</li>"
        "<li><b>Contents</b> lists every topic, each under the topic it belongs to. Click a topic to read it.</li>"
        "<li><b>Index</b> lists keywords and topic titles in alphabetical order. Type a few letters in the "
        "<b>Look for</b> box to narrow it down; click an entry, or press "
        "<span class=\"key\">&#8201;Enter&#8201;</span> to open the one that is selected.</li>"
        "<li><b>Search</b> finds the topics that hold the words you type, anywhere in their text.</li>"
        "<li><span class=\"key\">&#8201;F6&#8201;</span> moves between the list on the left and the page on the "
        "right; <span class=\"key\">&#8201;Up&#8201;</span> and <span class=\"key\">&#8201;Down&#8201;</span> move "
        "in the list.</li></ul>"
        "<h2>Help from the program</h2><ul>"
        "<li>Press <span class=\"key\">&#8201;F1&#8201;</span> in the program's window for help on what you are "
        "doing. With a menu open, <span class=\"key\">&#8201;F1&#8201;</span> explains the highlighted menu item; "
        "in a dialog, it shows the help for that dialog.</li>"
        "<li>The program's Help menu opens the index and the program's general help.</li></ul>"
        "<h2>Closing help</h2>"
        "<p>Press <span class=\"key\">&#8201;Esc&#8201;</span> or close the window. The help window never blocks "
        "the program: you can leave it open beside your work and go on typing.</p>"
        "<p>Press <span class=\"key\">&#8201;F1&#8201;</span> in this window to come back to this topic.</p>"
        "</body></html>");
}

}  // namespace pm::help
