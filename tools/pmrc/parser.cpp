/*
 * Reads resource statements from the lexer and turns them into resources, each with a type, an id
 * and its data bytes. Statement takes a keyword and calls the method for it; the methods here for
 * tables and image files parse the rest, encode it and pass the bytes to Add. Parsing looks one
 * token ahead: Take and the Accept methods move past current_, while the Expect methods make a
 * token compulsory. Add refuses a second resource with the same type and id, and Parse hands over
 * the collected list at the end. CODEPAGE adds no resource but sets a value that later accelerator
 * tables record.
 */
#include "parser.h"

#include "byte_writer.h"
#include "resources/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace pmrc {
namespace {

// Gives the RT_ numbers the 16-bit type that Add takes and lets them serve as case labels.
constexpr std::uint16_t kPointer = RT_POINTER, kBitmap = RT_BITMAP, kMenu = RT_MENU, kDialog = RT_DIALOG,
                        kString = RT_STRING, kAccelTable = RT_ACCELTABLE, kMessage = RT_MESSAGE,
                        kHelpTable = RT_HELPTABLE, kHelpSubtable = RT_HELPSUBTABLE;

const char* TypeName(std::uint16_t type)
{
    switch (type) {
    // ICON and POINTER statements share this type, so a clash of either is reported as ICON.
    case kPointer: return "ICON";
    case kBitmap: return "BITMAP";
    case kMenu: return "MENU";
    case kDialog: return "DLGTEMPLATE";
    case kString: return "string";
    case kAccelTable: return "ACCELTABLE";
    case kMessage: return "message";
    case kHelpTable: return "HELPTABLE";
    case kHelpSubtable: return "HELPSUBTABLE";
    default: return "resource";
    }
}

std::string Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::End: return "end of file";
    case TokenKind::String: return "string \"" + token.text + "\"";
    default: return "'" + token.text + "'";
    }
}

std::string Where(const Location& where)
{
    return where.file + ":" + std::to_string(where.line);
}

// The image formats the loader decodes: BMP, PNG and ICO, told apart by
// their first bytes.
bool LooksLikeImage(const std::string& data)
{
    // compare uses no more bytes than data has, so a short or empty file just fails to match.
    auto startsWith = [&data](const std::string& prefix) { return data.compare(0, prefix.size(), prefix) == 0; };
    // The length is given because the prefix holds zero bytes: without it the string would be
    // empty and match every file.
    return startsWith("BM") || startsWith("\x89PNG") || startsWith(std::string("\0\0\1\0", 4));
}

}  // namespace

Parser::Parser(Lexer& lexer) : lexer_(lexer)
{
    for (const Symbol& symbol : BuiltinSymbols()) {
        if (symbol.kind != Symbol::Kind::Other) symbols_.emplace(symbol.name, symbol);
    }
    // Reads the first token, so that current_ is set before Parse looks at it.
    current_ = lexer_.Next();
}

std::vector<Resource> Parser::Parse()
{
    while (Peek().kind != TokenKind::End) Statement();
    return std::move(resources_);
}

// ---------------------------------------------------------------- tokens

Token Parser::Take()
{
    // Copied first, as reading the next token overwrites current_. That read also runs any
    // directives in between, so an error in them can surface here.
    Token token = current_;
    current_ = lexer_.Next();
    return token;
}

bool Parser::AcceptPunct(const char* punct)
{
    if (!Peek().IsPunct(punct)) return false;
    Take();
    return true;
}

bool Parser::AcceptWord(const char* word)
{
    if (!Peek().IsWord(word)) return false;
    Take();
    return true;
}

void Parser::ExpectPunct(const char* punct)
{
    if (!AcceptPunct(punct)) Unexpected(std::string("'") + punct + "'");
}

void Parser::ExpectBegin()
{
    if (!AcceptWord("BEGIN") && !AcceptPunct("{")) Unexpected("BEGIN");
}

bool Parser::AcceptEnd()
{
    // The lexer keeps returning End, so a body without its END has to be caught here before the
    // caller looks for another entry.
    if (Peek().kind == TokenKind::End) Unexpected("END");
    // The two styles are not matched up: "}" also closes BEGIN, and END also closes "{".
    return AcceptWord("END") || AcceptPunct("}");
}

void Parser::SkipLoadOptions()
{
    static const char* const kOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE",
                                           "DISCARDABLE", "SEGALIGN", "PURE", "IMPURE"};
    for (bool skipped = true; skipped;) {
        skipped = false;
        // Once a word is accepted, the rest of the pass is short-circuited and another pass
        // starts, so options may come in any order and number.
        for (const char* option : kOptions) skipped = skipped || AcceptWord(option);
    }
}

// ---------------------------------------------------------------- statements

void Parser::Statement()
{
    const Token keyword = Take();
    if (keyword.kind != TokenKind::Identifier) {
        throw CompileError(keyword.where, "expected a resource statement but found " + Describe(keyword));
    }
    const std::string& word = keyword.text;
    if (word == "STRINGTABLE") TextTable(kString);
    else if (word == "MESSAGETABLE") TextTable(kMessage);
    else if (word == "MENU") Menu(keyword.where);
    else if (word == "ACCELTABLE") AccelTable(keyword.where);
    else if (word == "ICON" || word == "POINTER") ImageFile(kPointer, "icon", keyword.where);
    else if (word == "BITMAP") ImageFile(kBitmap, "bitmap", keyword.where);
    else if (word == "DLGTEMPLATE") DialogTemplate(keyword.where);
    else if (word == "HELPTABLE") HelpTable(keyword.where);
    else if (word == "HELPSUBTABLE") HelpSubtable(keyword.where);
    else if (word == "CODEPAGE") CodePage();
    else throw CompileError(keyword.where, "expected a resource statement but found '" + word + "'");
}

void Parser::CodePage()
{
    // Taken before Expression consumes the tokens, so that an error points at the start of the
    // value.
    const Location where = Peek().where;
    codepage_ = static_cast<std::uint16_t>(Ranged(Expression(), 0, 0xffff, "code page", where));
}

void Parser::Add(std::uint16_t type, std::uint16_t id, std::vector<std::uint8_t> data, const Location& where)
{
    // Type in the high half, id in the low: type 3 with id 7 gives 0x00030007. The same id under
    // two types is therefore no clash.
    const std::uint32_t key = (static_cast<std::uint32_t>(type) << 16) | id;
    // emplace leaves an existing entry as it is, so previous holds the place of the first
    // definition for the message.
    auto [previous, added] = defined_.emplace(key, where);
    if (!added) {
        throw CompileError(where, std::string(TypeName(type)) + " " + std::to_string(id) +
                                      " is defined twice (first at " + Where(previous->second) + ")");
    }
    resources_.push_back({type, id, std::move(data), where});
}

// STRINGTABLE and MESSAGETABLE: "id [,] string" lines, one resource per id.
void Parser::TextTable(std::uint16_t type)
{
    SkipLoadOptions();
    ExpectBegin();
    while (!AcceptEnd()) {
        const Location where = Peek().where;
        const std::uint16_t id = Id();
        // The comma is optional, so the result is ignored.
        AcceptPunct(",");
        const std::string text = StringLiteral();
        // Only the bytes of the string go in, without a length or terminator.
        Add(type, id, std::vector<std::uint8_t>(text.begin(), text.end()), where);
    }
}

// ACCELTABLE id BEGIN key, cmd [, option]... END. A key ("x" or a number)
// is a character unless VIRTUALKEY or SCANCODE says otherwise.
void Parser::AccelTable(const Location& where)
{
    static const std::map<std::string, std::string> kOptions = {
        {"CHAR", "AF_CHAR"},       {"VIRTUALKEY", "AF_VIRTUALKEY"}, {"SCANCODE", "AF_SCANCODE"},
        {"SHIFT", "AF_SHIFT"},     {"CONTROL", "AF_CONTROL"},       {"ALT", "AF_ALT"},
        {"LONEKEY", "AF_LONEKEY"}, {"SYSCOMMAND", "AF_SYSCOMMAND"}, {"HELP", "AF_HELP"}};
    const std::uint16_t id = Id();
    SkipLoadOptions();
    ExpectBegin();
    // Collected first, since the count precedes the entries in the data. Each entry takes three
    // words in the order flags, key, command.
    std::vector<std::uint16_t> entries;
    const std::int64_t keyKinds = SymbolValue("AF_CHAR", where) | SymbolValue("AF_VIRTUALKEY", where) |
                                  SymbolValue("AF_SCANCODE", where);
    while (!AcceptEnd()) {
        const Location entryWhere = Peek().where;
        const std::uint16_t key = AccelKey();
        ExpectPunct(",");
        const std::uint16_t command = Id();
        // Hides the namespace alias fs inside the loop.
        std::int64_t fs = 0;
        while (AcceptPunct(",")) {
            // Only an identifier can name an option. Numbers, strings and other names go to
            // Expression, whose value is added to the flags.
            auto option = Peek().kind == TokenKind::Identifier ? kOptions.find(Peek().text) : kOptions.end();
            if (option != kOptions.end()) fs |= SymbolValue(option->second, Take().where);
            else fs |= Expression();
        }
        // The entry "x", 5, CONTROL names no key kind, so it is stored as AF_CONTROL with AF_CHAR,
        // then 0x78 and 5.
        if (!(fs & keyKinds)) fs |= SymbolValue("AF_CHAR", where);
        Ranged(fs, 0, 0xffff, "accelerator flags", entryWhere);
        // The count is written in 16 bits, so 65535 entries are the most a table can hold.
        if (entries.size() / 3 == 0xffff) throw CompileError(entryWhere, "too many accelerators");
        entries.insert(entries.end(), {static_cast<std::uint16_t>(fs), key, command});
    }
    ByteWriter out;
    // With two entries the data is 2 + 2 + 2 * 6 = 16 bytes: count, code page, then the words.
    out.U16(static_cast<std::uint16_t>(entries.size() / 3));
    out.U16(codepage_);
    for (std::uint16_t value : entries) out.U16(value);
    Add(kAccelTable, id, out.bytes(), where);
}

std::uint16_t Parser::AccelKey()
{
    if (Peek().kind != TokenKind::String) {
        const Location where = Peek().where;
        return static_cast<std::uint16_t>(Ranged(Expression(), 0, 0xffff, "key", where));
    }
    const Token key = Take();
    // The lexer has already resolved escapes, so "\x1b" counts as one.
    if (key.text.size() != 1) throw CompileError(key.where, "an accelerator key string holds one character");
    // Goes through unsigned char so that a byte such as 0xe9 becomes 233 and is not sign-extended.
    return static_cast<unsigned char>(key.text[0]);
}

// ICON, POINTER and BITMAP: the file is embedded as it is; a relative name
// is taken from the directory of the script that names it.
void Parser::ImageFile(std::uint16_t type, const char* what, const Location& where)
{
    const std::uint16_t id = Id();
    SkipLoadOptions();
    const Location nameWhere = Peek().where;
    const std::string name = StringLiteral();
    fs::path path(name);
    // A name that comes from a macro carries the place of its use, so the directory of the using
    // file counts, not that of the #define.
    if (path.is_relative()) path = fs::path(nameWhere.file).parent_path() / path;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CompileError(nameWhere, std::string("cannot open ") + what + " file '" + path.string() + "'");
    std::ostringstream contents;
    contents << in.rdbuf();
    const std::string data = contents.str();
    if (!LooksLikeImage(data)) {
        throw CompileError(nameWhere, std::string(what) + " file '" + path.string() + "' is not a BMP, PNG or ICO image");
    }
    // Makes the image appear in the lexer's Files() along with the scripts.
    lexer_.AddDependency(path.string());
    Add(type, id, std::vector<std::uint8_t>(data.begin(), data.end()), where);
}

// HELPTABLE id BEGIN HELPITEM window, subtable, extended-help panel ... END
void Parser::HelpTable(const Location& where)
{
    const std::uint16_t id = Id();
    SkipLoadOptions();
    ExpectBegin();
    ByteWriter out;
    while (!AcceptEnd()) {
        if (!AcceptWord("HELPITEM")) Unexpected("HELPITEM");
        const std::uint16_t window = Id();
        ExpectPunct(",");
        const std::uint16_t subtable = Id();
        ExpectPunct(",");
        const std::uint16_t panel = Id();
        // Each item is 2 + 4 + 2 = 8 bytes, so three items and the closing zero word make 26.
        out.U16(window);
        out.U32(pm::res::kHelpSubtableMark | subtable);
        out.U16(panel);
    }
    out.U16(0);
    Add(kHelpTable, id, out.bytes(), where);
}

// HELPSUBTABLE id [SUBITEMSIZE n] BEGIN HELPSUBITEM id, panel [, ...] ... END;
// every item has n words (2 unless SUBITEMSIZE says otherwise).
void Parser::HelpSubtable(const Location& where)
{
    const std::uint16_t id = Id();
    SkipLoadOptions();
    std::int64_t wordsPerItem = 2;
    if (AcceptWord("SUBITEMSIZE")) wordsPerItem = Ranged(Expression(), 2, 0xffff, "SUBITEMSIZE", where);
    ExpectBegin();
    ByteWriter out;
    // The item size leads the data. SUBITEMSIZE 3 with the single item 10, 20, 30 is written as
    // the words 3, 10, 20, 30, 0.
    out.U16(static_cast<std::uint16_t>(wordsPerItem));
    while (!AcceptEnd()) {
        const Location itemWhere = Peek().where;
        if (!AcceptWord("HELPSUBITEM")) Unexpected("HELPSUBITEM");
        std::int64_t words = 0;
        do {
            out.U16(Id());
            ++words;
        } while (AcceptPunct(","));
        // The values are already in out by now, but a mismatch throws, so the partial table does
        // not reach Add.
        if (words != wordsPerItem) {
            throw CompileError(itemWhere, "HELPSUBITEM has " + std::to_string(words) + " values; the subtable's items have " +
                                              std::to_string(wordsPerItem));
        }
    }
    out.U16(0);
    Add(kHelpSubtable, id, out.bytes(), where);
}

}  // namespace pmrc
