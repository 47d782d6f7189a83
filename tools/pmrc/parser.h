// The parser of resource scripts: turns the statements into resources, each
// the type, id and bytes that the platform's loader reads (the layout is
// described in platform/src/resources/resources.h).
//
//   STRINGTABLE BEGIN id ["," ] "text" ... END
//   MESSAGETABLE BEGIN id ["," ] "text" ... END
//   MENU id BEGIN
//       MENUITEM "text", id [, style [, attribute]]    (style MIS_TEXT unless given)
//       MENUITEM SEPARATOR                             (MIS_SEPARATOR, MIA_DISABLED, id 0xFFFF)
//       SUBMENU "text", id [, style [, attribute]] BEGIN ... END
//   END
//   ACCELTABLE id BEGIN key, command [, CHAR|VIRTUALKEY|SCANCODE|SHIFT|CONTROL|ALT|
//                                        LONEKEY|SYSCOMMAND|HELP|AF_ expression]... END
//   ICON id "file"   POINTER id "file"   BITMAP id "file"   (BMP, PNG or ICO, embedded as is)
//   DLGTEMPLATE id BEGIN
//       DIALOG "title", id, x, y, cx, cy [, style [, FCF_ flags]] [extras]
//       BEGIN
//           CONTROL "text" | resource-id, id, x, y, cx, cy, class [, style] [extras]
//           LTEXT|CTEXT|RTEXT|GROUPBOX|ICON|PUSHBUTTON|DEFPUSHBUTTON|CHECKBOX|AUTOCHECKBOX|
//           RADIOBUTTON|AUTORADIOBUTTON|ENTRYFIELD|LISTBOX|COMBOBOX|MLE|VALUESET
//                   "text", id, x, y, cx, cy [, style] [extras]
//       END
//   END
//       extras := PRESPARAMS pp-id, value [, value]...   (numbers 32 bits, strings with NUL)
//                 CTLDATA value [, value]...             (numbers 16 bits, strings with NUL)
//                 BEGIN child controls END
//   HELPTABLE id BEGIN HELPITEM window, subtable, extended-help panel ... END
//   HELPSUBTABLE id [SUBITEMSIZE n] BEGIN HELPSUBITEM id, panel [, ...] ... END
//   CODEPAGE n   (for the dialog templates and accelerator tables that follow)
//
// Ids, coordinates and styles are C expressions (| & ^ << >> + - * / % ~ !,
// parentheses) over numbers and the built-in names. A CONTROL's style is
// exactly what is written; the short forms start from a default style that
// "| NOT X" can take bits away from. Load options (PRELOAD, LOADONCALL,
// MOVEABLE, DISCARDABLE, ...) after an id are accepted and have no effect.
// BEGIN and END may be written { and }.
#pragma once

#include "lexer.h"
#include "symbols.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pmrc {

struct Resource {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::vector<std::uint8_t> data;
    Location where;
};

class Parser {
public:
    explicit Parser(Lexer& lexer);

    // All resources of the script in the order written; throws CompileError.
    std::vector<Resource> Parse();

private:
    struct DialogItemSpec {
        std::string className;
        std::string text;
        std::uint16_t id = 0;
        std::int16_t x = 0, y = 0, cx = 0, cy = 0;
        std::uint32_t style = 0;
        std::uint32_t frameFlags = 0;
        std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> presParams;
        std::vector<std::uint8_t> controlData;
        std::vector<DialogItemSpec> children;
    };

    // Tokens.
    const Token& Peek() const { return current_; }
    Token Take();
    bool AcceptPunct(const char* punct);
    bool AcceptWord(const char* word);
    void ExpectPunct(const char* punct);
    void ExpectBegin();
    bool AcceptEnd();
    [[noreturn]] void Unexpected(const std::string& expected) const;
    void SkipLoadOptions();

    // Values.
    std::int64_t Expression();
    std::int64_t Binary(int minimumPrecedence);
    std::int64_t Unary();
    std::int64_t Primary();
    std::uint16_t Id();
    std::int16_t Coordinate();
    std::uint32_t Flags();
    std::uint32_t Style(std::uint32_t defaults);
    std::string StringLiteral();
    std::int64_t SymbolValue(const std::string& name, const Location& where) const;
    std::string ClassOf(const Token& token) const;
    std::int64_t Ranged(std::int64_t value, std::int64_t low, std::int64_t high, const char* what,
                        const Location& where) const;

    // Statements.
    void Statement();
    void CodePage();
    void Add(std::uint16_t type, std::uint16_t id, std::vector<std::uint8_t> data, const Location& where);
    void TextTable(std::uint16_t type);
    void Menu(const Location& where);
    void MenuBody(std::vector<std::uint8_t>& out, int depth);
    void AccelTable(const Location& where);
    std::uint16_t AccelKey();
    void ImageFile(std::uint16_t type, const char* what, const Location& where);
    void DialogTemplate(const Location& where);
    DialogItemSpec DialogWindow();
    void ControlHead(DialogItemSpec& item);
    DialogItemSpec Control();
    DialogItemSpec ShorthandControl(const Token& keyword);
    void ControlTail(DialogItemSpec& item, int depth);
    void ChildControls(DialogItemSpec& item, int depth);
    void Encode(const DialogItemSpec& item, std::vector<std::uint8_t>& out) const;
    void HelpTable(const Location& where);
    void HelpSubtable(const Location& where);

    Lexer& lexer_;
    Token current_;
    std::map<std::string, Symbol> symbols_;
    std::uint16_t codepage_ = 0;
    std::vector<Resource> resources_;
    std::map<std::uint32_t, Location> defined_;
};

}  // namespace pmrc
