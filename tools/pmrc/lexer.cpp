/*
 * Turns a script and the files it includes into one stream of tokens. Next hands out tokens with
 * macros expanded; it draws them from RawNext, which works on the top of a stack of open files,
 * runs directives met at the start of a line, skips lines that conditions exclude and scans the
 * rest. An include pushes a file and its end pops it, so the includer resumes where it stopped.
 * Tokens of an expansion wait in pending_ and are handed out before more text is read. Errors are
 * thrown as CompileError.
 */
#include "lexer.h"

#include "text_scan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace pmrc {
namespace {

// Counts open files, the script among them: a 33rd is refused, which stops a file that keeps
// including itself.
constexpr std::size_t kMaxIncludeDepth = 32;

bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return !in.bad();
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above every base in use, so the test against the base also rejects characters that are no
    // digit at all.
    return 99;
}

}  // namespace

Lexer::Lexer(const std::string& path, std::vector<std::string> includeDirs, std::set<std::string> builtins)
    : includeDirs_(std::move(includeDirs)), builtins_(std::move(builtins))
{
    Open(path, Location{});
}

void Lexer::Open(const std::string& path, const Location& from)
{
    if (sources_.size() >= kMaxIncludeDepth) throw CompileError(from, "#include nested too deeply");
    std::error_code error;
    const std::string absolute = fs::weakly_canonical(fs::absolute(path), error).string();
    if (onceFiles_.count(absolute)) return;
    Source source;
    if (!ReadFile(path, source.text)) {
        // Only the constructor passes an empty location, so an empty file name tells the script
        // from an include.
        throw CompileError(from, from.file.empty() ? "cannot open script '" + path + "'"
                                                   : "cannot open include file '" + path + "'");
    }
    source.path = path;
    source.dir = fs::path(path).parent_path().string();
    // Conditions opened from here on belong to this file: EndOfSource demands that they are
    // closed, and Conditional refuses to touch those below.
    source.conditionDepth = conditions_.size();
    AddDependency(path);
    sources_.push_back(std::move(source));
}

void Lexer::AddDependency(const std::string& path)
{
    std::error_code error;
    const std::string absolute = fs::weakly_canonical(fs::absolute(path), error).string();
    if (std::find(files_.begin(), files_.end(), absolute) == files_.end()) files_.push_back(absolute);
}

bool Lexer::Active() const
{
    return conditions_.empty() || conditions_.back().active;
}

Token Lexer::Next()
{
    // These tokens are already fully expanded. Looking them up again would undo the rule that a
    // name stays a name inside its own expansion.
    if (!pending_.empty()) {
        Token token = pending_.back();
        pending_.pop_back();
        return token;
    }
    Token token = RawNext();
    if (token.kind != TokenKind::Identifier || !macros_.count(token.text)) return token;
    std::set<std::string> expanding;
    std::vector<Token> expansion = Expand(token, expanding);
    // Stored in reverse so that pop_back yields the first token. An empty expansion leaves nothing
    // here, and the recursive call reads on.
    pending_.assign(expansion.rbegin(), expansion.rend());
    return Next();
}

// Expands an object-like macro use; a name inside its own expansion stays a
// name, as in C.
std::vector<Token> Lexer::Expand(const Token& token, std::set<std::string>& expanding)
{
    auto macro = macros_.find(token.text);
    if (token.kind != TokenKind::Identifier || macro == macros_.end() || expanding.count(token.text)) {
        return {token};
    }
    expanding.insert(token.text);
    std::vector<Token> result;
    for (Token part : macro->second) {
        // Errors about an expanded token point at the use, not at the #define.
        part.where = token.where;
        std::vector<Token> expanded = Expand(part, expanding);
        result.insert(result.end(), expanded.begin(), expanded.end());
    }
    // The name is blocked only within its own expansion. With A defined as "B B" and B as "1", the
    // second B expands as well and A gives 1 1.
    expanding.erase(token.text);
    return result;
}

Token Lexer::RawNext()
{
    while (!sources_.empty()) {
        // Fetched anew on each turn, since Directive may push a file and so move the elements of
        // the stack.
        Source& source = sources_.back();
        SkipBlanksAndComments(source);
        if (source.pos >= source.text.size()) {
            EndOfSource();
            continue;
        }
        if (source.atLineStart && source.text[source.pos] == '#') {
            Directive(source);
            continue;
        }
        // Directives are handled above this test, because an #else or #endif has to be seen among
        // skipped lines. Skipped text is not scanned, so it need not form valid tokens.
        if (!Active()) {
            SkipLine(source);
            continue;
        }
        return ScanToken(source);
    }
    Token end;
    end.kind = TokenKind::End;
    end.where = end_;
    return end;
}

void Lexer::EndOfSource()
{
    const Source& source = sources_.back();
    if (conditions_.size() > source.conditionDepth) {
        throw CompileError(conditions_.back().where, "#ifdef without #endif");
    }
    // Copied before the pop, which destroys source. After the last file this is the place of the
    // End token, which RawNext then returns on every call.
    end_ = Location{source.path, source.line};
    sources_.pop_back();
}

void Lexer::SkipBlanksAndComments(Source& source)
{
    const std::string& text = source.text;
    while (source.pos < text.size()) {
        const char c = text[source.pos];
        if (c == '\n') {
            ++source.line;
            source.atLineStart = true;
            ++source.pos;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++source.pos;
        } else if (c == '/' && source.pos + 1 < text.size() && text[source.pos + 1] == '/') {
            while (source.pos < text.size() && text[source.pos] != '\n') ++source.pos;
        } else if (c == '/' && source.pos + 1 < text.size() && text[source.pos + 1] == '*') {
            const Location where{source.path, source.line};
            const std::size_t end = text.find("*/", source.pos + 2);
            if (end == std::string::npos) throw CompileError(where, "comment not closed");
            // Newlines inside the comment count for the line number but leave atLineStart alone:
            // after a token and a comment that spans lines, a '#' does not start a directive.
            source.line += static_cast<int>(std::count(text.begin() + source.pos, text.begin() + end, '\n'));
            source.pos = end + 2;
        } else {
            return;
        }
    }
}

void Lexer::SkipLine(Source& source)
{
    while (source.pos < source.text.size() && source.text[source.pos] != '\n') ++source.pos;
}

Token Lexer::ScanToken(Source& source)
{
    const Location where{source.path, source.line};
    const std::string& text = source.text;
    source.atLineStart = false;
    const char c = text[source.pos];
    if (IsIdentifierStart(c)) {
        const std::size_t start = source.pos;
        while (source.pos < text.size() && IsIdentifierChar(text[source.pos])) ++source.pos;
        Token token;
        token.kind = TokenKind::Identifier;
        token.text = text.substr(start, source.pos - start);
        token.where = where;
        return token;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return ScanNumber(source, where);
    if (c == '"') return ScanString(source, where);
    Token token;
    token.kind = TokenKind::Punct;
    token.where = where;
    const std::string two = text.substr(source.pos, 2);
    if (two == "<<" || two == ">>") {
        token.text = two;
        source.pos += 2;
        return token;
    }
    if (std::string(",|&^+-*/%()~!{}").find(c) != std::string::npos) {
        token.text = std::string(1, c);
        ++source.pos;
        return token;
    }
    if (std::isprint(static_cast<unsigned char>(c))) {
        throw CompileError(where, std::string("unexpected character '") + c + "'");
    }
    // The mask gives a code from 0 to 255 even where char is signed.
    throw CompileError(where, "unexpected character code " + std::to_string(c & 0xff));
}

Token Lexer::ScanNumber(Source& source, const Location& where)
{
    const std::string& text = source.text;
    int base = 10;
    if (text[source.pos] == '0' && source.pos + 1 < text.size() &&
        (text[source.pos + 1] == 'x' || text[source.pos + 1] == 'X')) {
        base = 16;
        source.pos += 2;
    } else if (text[source.pos] == '0') {
        // The leading 0 stays among the digits: "010" is 8, and "08" fails because 8 is not below
        // the base.
        base = 8;
    }
    const std::size_t start = source.pos;
    std::uint64_t value = 0;
    while (source.pos < text.size() && IsIdentifierChar(text[source.pos])) {
        const char c = text[source.pos];
        if (c == 'l' || c == 'L' || c == 'u' || c == 'U') {
            ++source.pos;
            continue;  // size and sign suffixes: every number is 64 bits here
        }
        const int digit = DigitValue(c);
        if (digit >= base) throw CompileError(where, "malformed number");
        // Tests before multiplying, so the value cannot pass INT64_MAX. In decimal,
        // 922337203685477580 may take a 7, which gives exactly INT64_MAX, but not an 8.
        if (value > (std::uint64_t(INT64_MAX) - digit) / base) throw CompileError(where, "number too large");
        value = value * base + digit;
        ++source.pos;
    }
    if (base == 16 && source.pos == start) throw CompileError(where, "malformed number");
    Token token;
    token.kind = TokenKind::Number;
    token.number = static_cast<std::int64_t>(value);
    token.text = text.substr(start, source.pos - start);
    token.where = where;
    return token;
}

Token Lexer::ScanString(Source& source, const Location& where)
{
    const std::string& text = source.text;
    ++source.pos;  // the opening quote
    Token token;
    token.kind = TokenKind::String;
    token.where = where;
    while (true) {
        if (source.pos >= text.size() || text[source.pos] == '\n') {
            throw CompileError(where, "string not closed on its line");
        }
        const char c = text[source.pos++];
        if (c == '"') break;
        token.text += c == '\\' ? ScanEscape(source, where) : c;
    }
    return token;
}

char Lexer::ScanEscape(Source& source, const Location& where)
{
    const std::string& text = source.text;
    if (source.pos >= text.size()) throw CompileError(where, "string not closed on its line");
    const char c = text[source.pos++];
    switch (c) {
    case 't': return '\t';
    case 'r': return '\r';
    case 'n': return '\n';
    case 'a': return '\a';
    case '\\': return '\\';
    case '"': return '"';
    case '\'': return '\'';
    case 'x': {
        int value = 0;
        int digits = 0;
        // At most two digits belong to the escape: "\x41B" is 'A' followed by 'B'.
        while (digits < 2 && source.pos < text.size() && DigitValue(text[source.pos]) < 16) {
            value = value * 16 + DigitValue(text[source.pos++]);
            ++digits;
        }
        if (digits == 0) throw CompileError(where, "\\x without hex digits");
        return static_cast<char>(value);
    }
    default:
        if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int digits = 1; digits < 3 && source.pos < text.size() && text[source.pos] >= '0' &&
                                 text[source.pos] <= '7';
                 ++digits) {
                // Up to three digits in all: "\101" is (1 * 8 + 0) * 8 + 1 = 65, while "\400"
                // comes to 256 and is refused.
                value = value * 8 + (text[source.pos++] - '0');
            }
            if (value > 0xff) throw CompileError(where, "octal escape beyond 255");
            return static_cast<char>(value);
        }
        throw CompileError(where, std::string("unknown escape '\\") + c + "'");
    }
}

}  // namespace pmrc
