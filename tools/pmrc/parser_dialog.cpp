// Menus and dialog templates: the statements that nest.
#include "parser.h"

#include "byte_writer.h"
#include "resources/resources.h"

namespace pmrc {
namespace {

// Turns MENU and DLGTEMPLATE statements into resource bytes by recursive descent, one level deeper
// for each submenu or block of child controls. A menu is encoded while it is parsed: each body
// fills its own buffer, because the item count in front of it is known only at END. A dialog is
// first built as a tree of DialogItemSpec values, which Encode then walks with each parent ahead
// of its children. Both paths finish in Add and take their tokens and values through the parser's
// shared helpers, which throw CompileError at the first mistake.
constexpr std::uint16_t kMenu = RT_MENU, kDialog = RT_DIALOG;
// Depth counts from 0, so 32 nested BEGIN blocks are accepted and the 33rd is an error. This
// bounds the recursion of MenuBody and ChildControls, and through the finished tree that of
// Encode.
constexpr int kMaxNesting = 32;

// The statements that stand for a CONTROL of a common kind, with the class
// and style bits (names of the platform's constants) they imply. A style
// given in the statement adds to these; "NOT X" takes X away.
struct Shorthand {
    // Compared exactly with the token's text in FindShorthand.
    const char* keyword;
    // A symbol name, not the encoded class: ClassOf translates it when the statement is parsed.
    const char* className;
    // ShorthandControl looks up each name with SymbolValue and ORs the numbers, so their order
    // does not matter. A name that is not a built-in number shows up as an error only when a
    // script uses the keyword.
    std::vector<const char*> styles;
};

const std::vector<Shorthand>& Shorthands()
{
    // Built on the first call and kept until the program ends, so the pointers that FindShorthand
    // returns stay valid.
    static const std::vector<Shorthand> shorthands = {
        {"LTEXT", "WC_STATIC", {"SS_TEXT", "DT_LEFT", "DT_TOP", "WS_GROUP", "WS_VISIBLE"}},
        {"CTEXT", "WC_STATIC", {"SS_TEXT", "DT_CENTER", "DT_TOP", "WS_GROUP", "WS_VISIBLE"}},
        {"RTEXT", "WC_STATIC", {"SS_TEXT", "DT_RIGHT", "DT_TOP", "WS_GROUP", "WS_VISIBLE"}},
        {"GROUPBOX", "WC_STATIC", {"SS_GROUPBOX", "WS_GROUP", "WS_VISIBLE"}},
        {"ICON", "WC_STATIC", {"SS_ICON", "WS_VISIBLE"}},
        {"PUSHBUTTON", "WC_BUTTON", {"BS_PUSHBUTTON", "WS_TABSTOP", "WS_VISIBLE"}},
        {"DEFPUSHBUTTON", "WC_BUTTON", {"BS_PUSHBUTTON", "BS_DEFAULT", "WS_TABSTOP", "WS_VISIBLE"}},
        {"CHECKBOX", "WC_BUTTON", {"BS_CHECKBOX", "WS_TABSTOP", "WS_VISIBLE"}},
        {"AUTOCHECKBOX", "WC_BUTTON", {"BS_AUTOCHECKBOX", "WS_TABSTOP", "WS_VISIBLE"}},
        {"RADIOBUTTON", "WC_BUTTON", {"BS_RADIOBUTTON", "WS_TABSTOP", "WS_VISIBLE"}},
        {"AUTORADIOBUTTON", "WC_BUTTON", {"BS_AUTORADIOBUTTON", "WS_TABSTOP", "WS_VISIBLE"}},
        {"ENTRYFIELD", "WC_ENTRYFIELD", {"ES_LEFT", "WS_TABSTOP", "WS_VISIBLE"}},
        {"LISTBOX", "WC_LISTBOX", {"WS_TABSTOP", "WS_VISIBLE"}},
        {"COMBOBOX", "WC_COMBOBOX", {"CBS_SIMPLE", "WS_TABSTOP", "WS_VISIBLE"}},
        {"MLE", "WC_MLE", {"MLS_BORDER", "WS_TABSTOP", "WS_VISIBLE"}},
        {"VALUESET", "WC_VALUESET", {"WS_TABSTOP", "WS_VISIBLE"}},
    };
    return shorthands;
}

// Returns null for a word that is not a short form; ChildControls relies on that to tell a control
// statement from a syntax error.
const Shorthand* FindShorthand(const std::string& keyword)
{
    for (const Shorthand& shorthand : Shorthands()) {
        if (keyword == shorthand.keyword) return &shorthand;
    }
    return nullptr;
}

// Writes the low bytes first and drops the rest: 0x1234 in 2 bytes becomes 34 12. A negative
// number arrives converted to unsigned, so -1 in 2 bytes becomes FF FF. Callers check the range
// beforehand, since nothing is reported here.
void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xff));
}

}  // namespace

// ---------------------------------------------------------------- menus

// MENU id BEGIN items END, where an item is
//   MENUITEM "text", id [, style [, attribute]]
//   MENUITEM SEPARATOR
//   SUBMENU "text", id [, style [, attribute]] BEGIN items END
void Parser::Menu(const Location& where)
{
    // The order of these calls is the order of the statement: the id, then optional load options,
    // then the body.
    const std::uint16_t id = Id();
    SkipLoadOptions();
    std::vector<std::uint8_t> data;
    MenuBody(data, 0);
    Add(kMenu, id, std::move(data), where);
}

// Parses one BEGIN ... END block and replaces the contents of out with its item count and items. A
// submenu calls this again with a fresh buffer, so each level counts just its own items and not
// those nested below.
void Parser::MenuBody(std::vector<std::uint8_t>& out, int depth)
{
    if (depth >= kMaxNesting) throw CompileError(Peek().where, "menus nested too deeply");
    ExpectBegin();
    ByteWriter items;
    std::uint16_t count = 0;
    const std::uint16_t textStyle = static_cast<std::uint16_t>(SymbolValue("MIS_TEXT", Peek().where));
    const std::uint16_t submenuStyle = static_cast<std::uint16_t>(SymbolValue("MIS_SUBMENU", Peek().where));
    std::vector<std::uint8_t> nested;
    // A script that ends before END does not loop here: the end token is neither MENUITEM nor
    // SUBMENU, so the next check throws.
    while (!AcceptEnd()) {
        const Token keyword = Take();
        const bool submenu = keyword.IsWord("SUBMENU");
        if (!submenu && !keyword.IsWord("MENUITEM")) {
            throw CompileError(keyword.where, "expected MENUITEM or SUBMENU but found '" + keyword.text + "'");
        }
        // The count is stored in 16 bits. Testing before the increment allows 65535 items and
        // stops the counter from wrapping to 0.
        if (count == 0xffff) throw CompileError(keyword.where, "too many menu items");
        ++count;
        // Only MENUITEM may be a separator; after SUBMENU the word falls through to StringLiteral,
        // which rejects it. The separator writes the same fields in the same order as an ordinary
        // item: style, attribute, id, text.
        if (!submenu && AcceptWord("SEPARATOR")) {
            // A separator cannot be chosen, so it is disabled as well.
            items.U16(static_cast<std::uint16_t>(SymbolValue("MIS_SEPARATOR", keyword.where)));
            items.U16(static_cast<std::uint16_t>(SymbolValue("MIA_DISABLED", keyword.where)));
            items.U16(0xffff);
            items.Text("");
            continue;
        }
        const std::string text = StringLiteral();
        ExpectPunct(",");
        const std::uint16_t id = Id();
        // The default holds only while no style is written. A written style replaces it, because
        // Style below starts from 0.
        std::uint32_t style = textStyle;
        std::uint32_t attribute = 0;
        if (AcceptPunct(",")) style = Style(0);
        // Can succeed only after a style was read, since without a first comma there is no second
        // one either. An attribute therefore needs a style in front of it.
        if (AcceptPunct(",")) attribute = Style(0);
        // Style returns 32 bits but the fields hold 16. A style of -1 arrives as 0xFFFFFFFF and is
        // rejected here rather than cut to 0xFFFF.
        if (style > 0xffff || attribute > 0xffff) throw CompileError(keyword.where, "menu style beyond 16 bits");
        // Added even when the script gives its own style, because this bit marks an item whose
        // body follows directly after its text.
        if (submenu) style |= submenuStyle;
        items.U16(static_cast<std::uint16_t>(style));
        items.U16(static_cast<std::uint16_t>(attribute));
        items.U16(id);
        items.Text(text);
        if (submenu) {
            std::vector<std::uint8_t> body;
            MenuBody(body, depth + 1);
            items.Bytes(body);
        }
    }
    // The count goes in front only now that END has been seen. An empty menu yields a count of 0
    // and no items.
    ByteWriter header;
    header.U16(count);
    out = header.bytes();
    out.insert(out.end(), items.bytes().begin(), items.bytes().end());
}

// ---------------------------------------------------------------- dialogs

// DLGTEMPLATE id BEGIN DIALOG ... END
void Parser::DialogTemplate(const Location& where)
{
    const std::uint16_t id = Id();
    SkipLoadOptions();
    ExpectBegin();
    // Only peeked at, because DialogWindow takes the keyword itself to keep its location for
    // errors.
    if (!Peek().IsWord("DIALOG")) Unexpected("DIALOG");
    const DialogItemSpec window = DialogWindow();
    // One template holds exactly one DIALOG; a second one is reported here as a missing END.
    if (!AcceptEnd()) Unexpected("END");
    std::vector<std::uint8_t> data;
    // The code page in force at this statement comes before the window tree, once per template.
    AppendLittleEndian(data, codepage_, 2);
    Encode(window, data);
    Add(kDialog, id, std::move(data), where);
}

// DIALOG "title", id, x, y, cx, cy [, style [, frame flags]] followed by
// presentation parameters, control data and BEGIN controls END.
Parser::DialogItemSpec Parser::DialogWindow()
{
    const Token keyword = Take();
    DialogItemSpec item;
    // A made-up token sends the frame class through the same lookup as a written class name, with
    // errors placed at the DIALOG keyword.
    item.className = ClassOf(Token{TokenKind::Identifier, "WC_FRAME", 0, keyword.where});
    item.text = StringLiteral();
    ExpectPunct(",");
    item.id = Id();
    // The pointers follow the order of the statement, and each number must have its own comma in
    // front.
    for (std::int16_t* value : {&item.x, &item.y, &item.cx, &item.cy}) {
        ExpectPunct(",");
        *value = Coordinate();
    }
    if (AcceptPunct(",")) item.style = Style(0);
    // Frame flags are read only for the DIALOG window; controls keep the initial 0, which Encode
    // still writes.
    if (AcceptPunct(",")) item.frameFlags = Style(0);
    ControlTail(item, 0);
    return item;
}

// text, id, x, y, cx, cy: what every control statement begins with. The
// text may be a number, which names a resource ("#256").
void Parser::ControlHead(DialogItemSpec& item)
{
    if (Peek().kind == TokenKind::String) {
        item.text = StringLiteral();
    } else {
        // An id of -1 becomes "#65535", because Id has already reduced it to 16 bits.
        item.text = "#" + std::to_string(Id());
    }
    ExpectPunct(",");
    item.id = Id();
    for (std::int16_t* value : {&item.x, &item.y, &item.cx, &item.cy}) {
        ExpectPunct(",");
        *value = Coordinate();
    }
}

// CONTROL text, id, x, y, cx, cy, class [, style]: the style is exactly what
// is written.
Parser::DialogItemSpec Parser::Control()
{
    DialogItemSpec item;
    ControlHead(item);
    ExpectPunct(",");
    item.className = ClassOf(Take());
    if (AcceptPunct(",")) item.style = Style(0);
    return item;
}

// The keyword must be one that FindShorthand knows, as its result is used without a null check;
// ChildControls tests this before calling.
Parser::DialogItemSpec Parser::ShorthandControl(const Token& keyword)
{
    const Shorthand* shorthand = FindShorthand(keyword.text);
    DialogItemSpec item;
    ControlHead(item);
    item.className = ClassOf(Token{TokenKind::Identifier, shorthand->className, 0, keyword.where});
    std::uint32_t defaults = 0;
    for (const char* style : shorthand->styles) {
        defaults |= static_cast<std::uint32_t>(SymbolValue(style, keyword.where));
    }
    // With a comma the written style is combined with the defaults, so "NOT WS_TABSTOP" on a
    // PUSHBUTTON clears just that bit. Without one the defaults stand alone.
    item.style = AcceptPunct(",") ? Style(defaults) : defaults;
    return item;
}

// What may follow a window or control: PRESPARAMS and CTLDATA lines, then
// its children between BEGIN and END.
void Parser::ControlTail(DialogItemSpec& item, int depth)
{
    while (true) {
        if (AcceptWord("PRESPARAMS")) {
            const std::uint32_t id = Flags();
            std::vector<std::uint8_t> value;
            while (AcceptPunct(",")) {
                if (Peek().kind == TokenKind::String) {
                    const std::string text = StringLiteral();
                    value.insert(value.end(), text.begin(), text.end());
                    value.push_back(0);
                } else {
                    AppendLittleEndian(value, Flags(), 4);
                }
            }
            // An id without values is an error. An empty string does count as a value, since it
            // leaves its NUL byte.
            if (value.empty()) Unexpected("',' and a value");
            // Encode stores this size in 16 bits, so a larger value would get a wrong length.
            if (value.size() > 0xffff) throw CompileError(Peek().where, "presentation parameter beyond 65535 bytes");
            item.presParams.emplace_back(id, std::move(value));
        } else if (AcceptWord("CTLDATA")) {
            // Numbers are 16-bit words, strings their bytes and a NUL.
            do {
                if (Peek().kind == TokenKind::String) {
                    const std::string text = StringLiteral();
                    item.controlData.insert(item.controlData.end(), text.begin(), text.end());
                    item.controlData.push_back(0);
                } else {
                    // Saved before Expression moves past the number, so a range error points at
                    // its start.
                    const Location where = Peek().where;
                    AppendLittleEndian(item.controlData, Ranged(Expression(), -32768, 0xffff, "word", where), 2);
                }
            } while (AcceptPunct(","));
            if (item.controlData.size() > 0xffff) throw CompileError(Peek().where, "control data beyond 65535 bytes");
        } else {
            break;
        }
    }
    if (Peek().IsWord("BEGIN") || Peek().IsPunct("{")) ChildControls(item, depth);
}

void Parser::ChildControls(DialogItemSpec& item, int depth)
{
    if (depth >= kMaxNesting) throw CompileError(Peek().where, "dialog windows nested too deeply");
    ExpectBegin();
    while (!AcceptEnd()) {
        // Copied but not taken: Unexpected reports the current token, so the word must still be
        // there if it starts no control.
        const Token keyword = Peek();
        DialogItemSpec child;
        if (keyword.IsWord("CONTROL")) {
            Take();
            child = Control();
        } else if (keyword.kind == TokenKind::Identifier && FindShorthand(keyword.text)) {
            Take();
            child = ShorthandControl(keyword);
        } else {
            Unexpected("a control statement");
        }
        // The child must be complete, with its own children, before it is moved into the list.
        ControlTail(child, depth + 1);
        if (item.children.size() == 0xffff) throw CompileError(keyword.where, "too many controls");
        item.children.push_back(std::move(child));
    }
}

// A predefined class (WC_STATIC) becomes "#atom"; a class registered by name
// is given as a string ("BorBtn") or by a constant that holds it (WC_BORBTN).
std::string Parser::ClassOf(const Token& token) const
{
    if (token.kind == TokenKind::String) {
        if (token.text.empty()) throw CompileError(token.where, "empty window class name");
        return token.text;
    }
    if (token.kind != TokenKind::Identifier) {
        throw CompileError(token.where, "expected a window class but found '" + token.text + "'");
    }
    auto symbol = symbols_.find(token.text);
    if (symbol == symbols_.end()) throw CompileError(token.where, "unknown window class '" + token.text + "'");
    switch (symbol->second.kind) {
    // The atom is written in decimal, so an atom of 5 gives "#5".
    case Symbol::Kind::ClassAtom: return "#" + std::to_string(symbol->second.number);
    case Symbol::Kind::ClassName: return symbol->second.text;
    default: throw CompileError(token.where, "'" + token.text + "' is not a window class");
    }
}

// Appends the item's own record, ending in its number of children, and then the record of each
// child in turn. A reader can rebuild the tree from these counts alone, so the write order is part
// of the format.
void Parser::Encode(const DialogItemSpec& item, std::vector<std::uint8_t>& out) const
{
    ByteWriter writer;
    writer.Text(item.className);
    writer.Text(item.text);
    writer.U16(item.id);
    for (std::int16_t value : {item.x, item.y, item.cx, item.cy}) writer.U16(static_cast<std::uint16_t>(value));
    writer.U32(item.style);
    writer.U32(item.frameFlags);
    writer.U16(static_cast<std::uint16_t>(item.presParams.size()));
    for (const auto& [id, value] : item.presParams) {
        writer.U32(id);
        writer.U16(static_cast<std::uint16_t>(value.size()));
        writer.Bytes(value);
    }
    writer.U16(static_cast<std::uint16_t>(item.controlData.size()));
    writer.Bytes(item.controlData);
    writer.U16(static_cast<std::uint16_t>(item.children.size()));
    out.insert(out.end(), writer.bytes().begin(), writer.bytes().end());
    for (const DialogItemSpec& child : item.children) Encode(child, out);
}

}  // namespace pmrc
