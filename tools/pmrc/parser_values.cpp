// Values in resource statements: expressions over numbers and the built-in
// names, ids, coordinates, styles and strings.
#include "parser.h"

#include <map>

namespace pmrc {
namespace {

// Evaluates the values inside statements: numbers, names, ids, coordinates, styles and strings.
// Expression climbs operator precedence through Binary, Unary and Primary in 64-bit arithmetic,
// and Ranged then checks the result before Id, Coordinate, Flags or Style narrows it. Each of
// these consumes exactly the tokens of its value and leaves the following comma or keyword as the
// current token. Mistakes are thrown as CompileError with a location in the script.
std::string Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::End: return "end of file";
    case TokenKind::String: return "string \"" + token.text + "\"";
    default: return "'" + token.text + "'";
    }
}

// Returns 0 for a token that is not a binary operator, which ends the loop in Binary because its
// minimum is at least 1. Higher numbers bind tighter.
int Precedence(const Token& token)
{
    if (token.kind != TokenKind::Punct) return 0;
    static const std::map<std::string, int> kPrecedence = {{"|", 1},  {"^", 2},  {"&", 3}, {"<<", 4},
                                                           {">>", 4}, {"+", 5},  {"-", 5}, {"*", 6},
                                                           {"/", 6},  {"%", 6}};
    auto found = kPrecedence.find(token.text);
    return found == kPrecedence.end() ? 0 : found->second;
}

}  // namespace

void Parser::Unexpected(const std::string& expected) const
{
    throw CompileError(Peek().where, "expected " + expected + " but found " + Describe(Peek()));
}

std::int64_t Parser::Expression()
{
    return Binary(1);
}

// Folds operators of at least the given precedence into left. The right side is parsed one level
// higher, which makes equal operators group to the left: 10 - 3 - 2 gives 7, then 5. In 1 | 2 + 3
// * 4 the right side of "|" is 14, so the result is 15.
std::int64_t Parser::Binary(int minimumPrecedence)
{
    std::int64_t left = Unary();
    while (Precedence(Peek()) >= minimumPrecedence) {
        const Token op = Take();
        const std::int64_t right = Binary(Precedence(op) + 1);
        // Besides zero, a divisor of -1 is special: the smallest 64-bit number divided by -1 does
        // not fit, so a branch below negates without signed division and gives remainder 0.
        if ((op.text == "/" || op.text == "%") && right == 0) throw CompileError(op.where, "division by zero");
        // Shifting by a negative count, or by 64 or more, is undefined in C++.
        if ((op.text == "<<" || op.text == ">>") && (right < 0 || right > 62)) {
            throw CompileError(op.where, "shift out of range");
        }
        // Wrapping arithmetic: a script's overflow gives a wrong value that the
        // range checks report, never undefined behaviour.
        const auto a = static_cast<std::uint64_t>(left);
        const auto b = static_cast<std::uint64_t>(right);
        if (op.text == "|") left = static_cast<std::int64_t>(a | b);
        else if (op.text == "^") left = static_cast<std::int64_t>(a ^ b);
        else if (op.text == "&") left = static_cast<std::int64_t>(a & b);
        else if (op.text == "<<") left = static_cast<std::int64_t>(a << b);
        else if (op.text == ">>") left >>= right;
        else if (op.text == "+") left = static_cast<std::int64_t>(a + b);
        else if (op.text == "-") left = static_cast<std::int64_t>(a - b);
        else if (op.text == "*") left = static_cast<std::int64_t>(a * b);
        else if (right == -1) left = op.text == "/" ? static_cast<std::int64_t>(0 - a) : 0;
        else if (op.text == "/") left /= right;
        else left %= right;
    }
    return left;
}

// Calls itself for the operand, so prefixes can be stacked and bind tighter than binary operators:
// -2 * 3 negates the 2 first.
std::int64_t Parser::Unary()
{
    if (AcceptPunct("-")) return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(Unary()));
    if (AcceptPunct("+")) return Unary();
    if (AcceptPunct("~")) return ~Unary();
    if (AcceptPunct("!")) return !Unary();
    return Primary();
}

std::int64_t Parser::Primary()
{
    const Token token = Peek();
    if (token.kind == TokenKind::Number) {
        Take();
        return token.number;
    }
    if (token.kind == TokenKind::Identifier) {
        Take();
        return SymbolValue(token.text, token.where);
    }
    if (AcceptPunct("(")) {
        // Parentheses start again at the lowest precedence, so "|" is allowed inside them even
        // where Style has excluded it.
        const std::int64_t value = Expression();
        ExpectPunct(")");
        return value;
    }
    Unexpected("a number");
}

std::int64_t Parser::SymbolValue(const std::string& name, const Location& where) const
{
    auto symbol = symbols_.find(name);
    if (symbol == symbols_.end()) throw CompileError(where, "unknown symbol '" + name + "'");
    if (symbol->second.kind != Symbol::Kind::Number) {
        throw CompileError(where, "'" + name + "' is a window class, not a number");
    }
    return symbol->second.number;
}

// Both limits are inclusive. The value comes back unchanged, and callers do the narrowing.
std::int64_t Parser::Ranged(std::int64_t value, std::int64_t low, std::int64_t high, const char* what,
                            const Location& where) const
{
    if (value < low || value > high) {
        throw CompileError(where, std::string(what) + " " + std::to_string(value) + " out of range");
    }
    return value;
}

// Ids are 16 bits; -1 is the conventional "no id", stored as 0xFFFF.
std::uint16_t Parser::Id()
{
    const Location where = Peek().where;
    // -1 & 0xffff gives 65535, while -2 is rejected.
    return static_cast<std::uint16_t>(Ranged(Expression(), -1, 0xffff, "id", where) & 0xffff);
}

std::int16_t Parser::Coordinate()
{
    const Location where = Peek().where;
    return static_cast<std::int16_t>(Ranged(Expression(), -32768, 32767, "coordinate", where));
}

std::uint32_t Parser::Flags()
{
    const Location where = Peek().where;
    // Accepts signed and unsigned spellings of the same 32 bits: -1 and 0xFFFFFFFF give one
    // result.
    return static_cast<std::uint32_t>(Ranged(Expression(), INT32_MIN, UINT32_MAX, "value", where) & 0xffffffff);
}

// A style: terms joined by "|", where "NOT term" takes bits away from the
// statement's default style instead of adding them.
std::uint32_t Parser::Style(std::uint32_t defaults)
{
    std::int64_t added = 0;
    std::int64_t removed = 0;
    do {
        const bool negated = AcceptWord("NOT");
        const Location where = Peek().where;
        // Starting at precedence 2 leaves "|" to this loop, so NOT covers one term. NOT (A | B)
        // removes both, as the parentheses make them one term.
        const std::int64_t term = Ranged(Binary(2), INT32_MIN, UINT32_MAX, "style", where);
        (negated ? removed : added) |= term;
    } while (AcceptPunct("|"));
    // Removal comes last, so the order of terms does not matter. With defaults 3, "4 | NOT 1"
    // gives 7 without bit 1, which is 6.
    return static_cast<std::uint32_t>((defaults | added) & ~removed);
}

// Adjacent string literals are one string, as in C.
std::string Parser::StringLiteral()
{
    if (Peek().kind != TokenKind::String) Unexpected("a string");
    std::string text;
    while (Peek().kind == TokenKind::String) text += Take().text;
    // The limit applies to the joined text, not to the single pieces.
    if (text.size() > 0xffff) throw CompileError(Peek().where, "string longer than 65535 bytes");
    return text;
}

}  // namespace pmrc
