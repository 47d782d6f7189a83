#include "help/help_using_panel.h"

#include <initializer_list>

namespace pm::help {
namespace {

Span Text(const char* text) { return Span{0, 0, text}; }
Span Bold(const char* text) { return Span{kBold, 0, text}; }
Span Key(const char* text) { return Span{kKey, 0, text}; }

Block Paragraph(std::initializer_list<Span> spans) { return Block{BlockKind::Paragraph, spans}; }
Block Heading(const char* text) { return Block{BlockKind::Heading, {Text(text)}}; }
Block Item(std::initializer_list<Span> spans) { return Block{BlockKind::Bullet, spans}; }

Panel MakePanel()
{
    Panel panel;
    panel.id = 0;
    panel.name = "using-help";
    panel.title = "Using help";
    panel.blocks = {
        Paragraph({Text("This window shows the help of the program you are working with. Each page is a topic; "
                        "its title is at the top of the page.")}),
        Heading("Moving between topics"),
        Item({Text("Click a word shown in blue to go to the topic it names.")}),
        Item({Bold("Back"), Text(" ("), Key("Alt+Left"), Text(") returns to the topic you read before it; "),
              Bold("Forward"), Text(" ("), Key("Alt+Right"), Text(") goes ahead again.")}),
        Item({Bold("Contents"), Text(" lists every topic, each under the topic it belongs to. "
                                     "Click a topic to read it.")}),
        Item({Bold("Index"), Text(" lists keywords and topic titles in alphabetical order. Type a few letters in the "
                                  "box above the list to narrow it down; click an entry, or press "),
              Key("Enter"), Text(" to open the first one that is left.")}),
        Item({Key("Tab"), Text(" moves between the list on the left and the page on the right; "),
              Key("Up"), Text(" and "), Key("Down"), Text(" move in the list.")}),
        Heading("Help from the program"),
        Item({Text("Press "), Key("F1"), Text(" in the program's window for help on what you are doing. With a menu "
                                             "open, "), Key("F1"), Text(" explains the highlighted menu item; in a "
                                             "dialog, it shows the help for that dialog.")}),
        Item({Text("The program's Help menu opens the index and the program's general help.")}),
        Heading("Closing help"),
        Paragraph({Text("Press "), Key("Esc"), Text(" or close the window. The help window never blocks the program: "
                                                    "you can leave it open beside your work and go on typing.")}),
        Paragraph({Text("Press "), Key("F1"), Text(" in this window to come back to this topic.")}),
    };
    return panel;
}

}  // namespace

const Panel& UsingHelpPanel()
{
    static const Panel panel = MakePanel();
    return panel;
}

}  // namespace pm::help
