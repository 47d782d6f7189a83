/*
 * Splits one line of REXX into tokens and writes one style for each of its bytes. ScanRexxLine
 * makes a LineScanner for the line, whose run() calls comment() or token() until the end is
 * reached; token() picks the kind of token by its first byte, and symbol() decides what a word is
 * from the tables, the words around it and the clause it stands in. Only RexxLineState passes from
 * line to line, so lines must be scanned in order, each with the state the one before returned.
 */
#include "mle/mle_rexx_scan.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pm {

namespace {

// The instructions, numbered from 1 so that 0 means "none" in a line state.
constexpr std::array<std::string_view, 26> kInstructions = {
    "ADDRESS", "ARG",      "CALL",      "DO",   "DROP", "END",   "EXIT",   "IF",      "INTERPRET",
    "ITERATE", "LEAVE",    "NOP",       "NUMERIC", "OPTIONS", "OTHERWISE", "PARSE", "PROCEDURE",
    "PULL",    "PUSH",     "QUEUE",     "RETURN", "SAY",  "SELECT", "SIGNAL", "TRACE",   "WHEN",
};

// The numbers of the instructions that have sub-keywords.
constexpr int Number(std::string_view name)
{
    // Counts from 1, so CALL, the third name, gives 3; KindOf numbers the words the same way. A
    // name that is not in the table gives 0, the value for no instruction, without an error.
    for (std::size_t i = 0; i < kInstructions.size(); ++i)
        if (kInstructions[i] == name)
            return static_cast<int>(i) + 1;
    return 0;
}
constexpr int kAddress = Number("ADDRESS"), kCall = Number("CALL"), kDo = Number("DO"), kIf = Number("IF"),
              kNumeric = Number("NUMERIC"), kOtherwise = Number("OTHERWISE"), kParse = Number("PARSE"),
              kProcedure = Number("PROCEDURE"), kSignal = Number("SIGNAL"), kTrace = Number("TRACE"),
              kWhen = Number("WHEN");

bool OneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsConditionName(std::string_view word)
{
    return OneOf(word, {"ERROR", "FAILURE", "HALT", "NOVALUE", "SYNTAX", "NOTREADY", "LOSTDIGITS"});
}

// The words that are keywords only inside their instruction's clause, so
// that "to = 5" stays an assignment and "say by" a variable.
bool IsSubKeyword(int instruction, std::string_view word, std::string_view previous)
{
    switch (instruction) {
    case kIf:
    case kWhen:
        return word == "THEN";
    case kDo:
        return OneOf(word, {"TO", "BY", "FOR", "WHILE", "UNTIL", "FOREVER"});
    case kParse:
        return OneOf(word, {"UPPER", "ARG", "PULL", "SOURCE", "VALUE", "WITH", "VAR", "VERSION", "LINEIN", "EXTERNAL"});
    case kSignal:
    case kCall:
        // Each word is accepted only right after the one that leads to it. In "signal on novalue
        // name trap", ON follows SIGNAL, NOVALUE follows ON and NAME follows NOVALUE, so all three
        // are sub-keywords, while trap stays plain.
        if (OneOf(word, {"ON", "OFF"}))
            return previous == (instruction == kSignal ? "SIGNAL" : "CALL");
        if (IsConditionName(word))
            return previous == "ON" || previous == "OFF";
        if (word == "NAME")
            return IsConditionName(previous);
        return instruction == kSignal && word == "VALUE" && previous == "SIGNAL";
    case kNumeric:
        return OneOf(word, {"DIGITS", "FORM", "FUZZ", "SCIENTIFIC", "ENGINEERING", "VALUE"});
    case kProcedure:
        return word == "EXPOSE";
    case kTrace:
    case kAddress:
        return word == "VALUE" && OneOf(previous, {"TRACE", "ADDRESS"});
    default:
        return false;
    }
}

// Built-in functions and the RexxUtil library, in upper case.
const std::vector<std::string_view>& FunctionNames()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list = {
            // built-in
            "ABBREV", "ABS", "ADDRESS", "ARG", "B2X", "BEEP", "BITAND", "BITOR", "BITXOR", "C2D", "C2X", "CENTER",
            "CENTRE", "CHANGESTR", "CHARIN", "CHAROUT", "CHARS", "COMPARE", "CONDITION", "COPIES", "COUNTSTR", "D2C",
            "D2X", "DATATYPE", "DATE", "DELSTR", "DELWORD", "DIGITS", "DIRECTORY", "ENDLOCAL", "ERRORTEXT",
            "FILESPEC", "FORM", "FORMAT", "FUZZ", "INSERT", "LASTPOS", "LEFT", "LENGTH", "LINEIN", "LINEOUT", "LINES",
            "MAX", "MIN", "OVERLAY", "POS", "QUEUED", "RANDOM", "REVERSE", "RIGHT", "RXFUNCADD", "RXFUNCDROP",
            "RXFUNCQUERY", "RXQUEUE", "SETLOCAL", "SIGN", "SOURCELINE", "SPACE", "STREAM", "STRIP", "SUBSTR",
            "SUBWORD", "SYMBOL", "TIME", "TRACE", "TRANSLATE", "TRUNC", "VALUE", "VERIFY", "WORD", "WORDINDEX",
            "WORDLENGTH", "WORDPOS", "WORDS", "X2B", "X2C", "X2D", "XRANGE",
            // RexxUtil
            "SYSBOOTDRIVE", "SYSCLS", "SYSCOPYOBJECT", "SYSCREATEOBJECT", "SYSCREATESHADOW", "SYSCURPOS",
            "SYSCURSTATE", "SYSDEREGISTEROBJECTCLASS", "SYSDESTROYOBJECT", "SYSDRIVEINFO", "SYSDRIVEMAP",
            "SYSDROPFUNCS", "SYSFILEDELETE", "SYSFILESEARCH", "SYSFILETREE", "SYSGETEA", "SYSGETKEY",
            "SYSGETMESSAGE", "SYSINI", "SYSLOADFUNCS", "SYSMKDIR", "SYSMOVEOBJECT", "SYSOPENOBJECT", "SYSOS2VER",
            "SYSPUTEA", "SYSQUERYCLASSLIST", "SYSREGISTEROBJECTCLASS", "SYSRMDIR", "SYSSAVEOBJECT",
            "SYSSEARCHPATH", "SYSSETICON", "SYSSETOBJECTDATA", "SYSSLEEP", "SYSSWITCHSESSION", "SYSTEMPFILENAME",
            "SYSTEXTSCREENREAD", "SYSTEXTSCREENSIZE", "SYSVERSION", "SYSWAITNAMEDPIPE",
        };
        return list;
    }();
    return names;
}

struct WordKind {
    int instruction = 0;
    bool function = false;
};

// One look-up a symbol: what the word can be.
WordKind KindOf(std::string_view word)
{
    // The keys are views of string literals, so they stay valid as long as the map. Each loop sets
    // only its own field of an entry, so ARG, which is in both tables, ends as instruction 2 with
    // function true.
    static const std::unordered_map<std::string_view, WordKind> kinds = [] {
        std::unordered_map<std::string_view, WordKind> map;
        for (std::size_t i = 0; i < kInstructions.size(); ++i) map[kInstructions[i]].instruction = static_cast<int>(i) + 1;
        for (std::string_view name : FunctionNames()) map[name].function = true;
        return map;
    }();
    const auto it = kinds.find(word);
    return it == kinds.end() ? WordKind{} : it->second;
}

bool IsSymbolChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '!' ||
           c == '?' || c == '_' || c == '@' || c == '#' || c == '$';
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The carriage return is here so that a line ending in CR LF can still end in a continuation:
// blanks do not clear the comma seen before them.
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool IsOperatorChar(unsigned char c)
{
    return std::string_view("+-*/%|&=\\<>(),;:^").find(static_cast<char>(c)) != std::string_view::npos;
}

// Keywords match in any case; longer words are no keyword or function.
constexpr std::size_t kLongestName = 32;

// Made for one line and run once. Each token method moves at_ forward by at least one byte, which
// is what ends the loop in run().
class LineScanner {
public:
    LineScanner(const char* text, std::size_t length, RexxLineState state, unsigned char* styles)
        : text_(reinterpret_cast<const unsigned char*>(text)), length_(length), state_(state), styles_(styles)
    {
    }

    RexxLineState run(bool firstLine)
    {
        // Only the first line of the text can be a "#!" line. It is painted as a comment and the
        // state is returned as it came, so the next line begins as if it were the first.
        if (firstLine && length_ >= 2 && text_[0] == '#' && text_[1] == '!') {
            paint(0, length_, kRexxComment);
            return state_;
        }
        while (at_ < length_) {
            if (state_.commentDepth > 0)
                comment();
            else
                token();
        }
        // The end of a line ends the clause, except inside a comment or after a comma. "say a,"
        // hands SAY on as the instruction of the next line; "say a" resets it to 0.
        if (state_.commentDepth == 0 && !endsWithComma_) {
            state_.clauseStart = true;
            state_.instruction = 0;
        }
        return state_;
    }

private:
    void paint(std::size_t from, std::size_t to, RexxClass style)
    {
        std::fill(styles_ + from, styles_ + to, static_cast<unsigned char>(style));
    }

    bool startsComment(std::size_t at) const { return at + 1 < length_ && text_[at] == '/' && text_[at + 1] == '*'; }
    bool endsComment(std::size_t at) const { return at + 1 < length_ && text_[at] == '*' && text_[at + 1] == '/'; }

    void comment()
    {
        const std::size_t from = at_;
        while (at_ < length_ && state_.commentDepth > 0) {
            if (startsComment(at_)) {
                ++state_.commentDepth;
                at_ += 2;
            } else if (endsComment(at_)) {
                --state_.commentDepth;
                at_ += 2;
            } else {
                ++at_;
            }
        }
        paint(from, at_, kRexxComment);
    }

    // The order of the tests matters: a slash is an operator too, so comments are looked for
    // first, and digits are symbol characters, so numbers go before symbols. A period starts a
    // number only before a digit, as in .5.
    void token()
    {
        const unsigned char c = text_[at_];
        if (IsBlank(c)) {
            styles_[at_++] = kRexxPlain;
        } else if (startsComment(at_)) {
            state_.commentDepth = 1;
            paint(at_, at_ + 2, kRexxComment);
            at_ += 2;
        } else if (c == '\'' || c == '"') {
            string(c);
        } else if (IsDigit(c) || (c == '.' && at_ + 1 < length_ && IsDigit(text_[at_ + 1]))) {
            number();
        } else if (IsSymbolChar(c)) {
            symbol();
        } else if (IsOperatorChar(c)) {
            operatorChar(c);
        } else {
            // Other bytes (letters of other scripts, a not sign) are text.
            styles_[at_++] = kRexxPlain;
            significant();
        }
    }

    // Any token but a comma means the line does not end in a continuation.
    void significant(bool comma = false)
    {
        endsWithComma_ = comma;
        state_.clauseStart = false;
    }

    // A string left open stops at the end of the line and nothing about it is kept for the next.
    // In 'it''s' the quotes at 3 and 4 are skipped as a pair and the one at 6 closes.
    void string(unsigned char quote)
    {
        const std::size_t from = at_++;
        while (at_ < length_) {
            if (text_[at_] == quote) {
                // A doubled quote stands for one quote inside the string.
                if (at_ + 1 < length_ && text_[at_ + 1] == quote) {
                    at_ += 2;
                    continue;
                }
                ++at_;
                // '41'x and '0101'b: the suffix belongs to the string unless
                // a longer symbol follows (that is abuttal with a variable).
                if (at_ < length_ && ((text_[at_] | 0x20) == 'x' || (text_[at_] | 0x20) == 'b') &&
                    (at_ + 1 >= length_ || !IsSymbolChar(text_[at_ + 1])))
                    ++at_;
                break;
            }
            ++at_;
        }
        paint(from, at_, kRexxString);
        significant();
    }

    void number()
    {
        const std::size_t from = at_;
        // Takes all symbol characters, so 1abc is one number token. In 1E+5 the E at 1 has only
        // digits before it and a signed digit after it, so the plus is stepped over; in 1AE+5 the
        // A prevents that and the number ends before the plus.
        while (at_ < length_ && IsSymbolChar(text_[at_])) {
            // 1E+5: the sign of an exponent belongs to the number.
            const unsigned char c = text_[at_];
            ++at_;
            if ((c | 0x20) == 'e' && at_ + 1 < length_ && (text_[at_] == '+' || text_[at_] == '-') &&
                IsDigit(text_[at_ + 1]) && plainNumber(from, at_ - 1))
                ++at_;
        }
        paint(from, at_, kRexxNumber);
        significant();
    }

    bool plainNumber(std::size_t from, std::size_t to) const
    {
        return std::all_of(text_ + from, text_ + to, [](unsigned char c) { return IsDigit(c) || c == '.'; });
    }

    std::size_t nextNonBlank(std::size_t at) const
    {
        while (at < length_ && IsBlank(text_[at])) ++at;
        return at;
    }

    void symbol()
    {
        const std::size_t from = at_;
        while (at_ < length_ && IsSymbolChar(text_[at_])) ++at_;
        // A word of more than 32 bytes leaves word empty: no table is searched for it, but it can
        // still be a label.
        char upper[kLongestName + 1] = "";
        const std::size_t size = at_ - from;
        if (size <= kLongestName)
            for (std::size_t i = 0; i < size; ++i)
                upper[i] = static_cast<char>(text_[from + i] >= 'a' && text_[from + i] <= 'z' ? text_[from + i] - 32
                                                                                              : text_[from + i]);
        const std::string_view word = size <= kLongestName ? std::string_view(upper, size) : std::string_view();
        const std::size_t next = nextNonBlank(at_);
        const unsigned char after = next < length_ ? text_[next] : 0;
        // A single = makes the word a variable, so "say = 5" is no instruction; == is a comparison
        // and does not count.
        const bool assignment = after == '=' && !(next + 1 < length_ && text_[next + 1] == '=');
        char previousText[kLongestName];
        const std::size_t previousSize = previousWord_.size();
        // Copied because previousWord_ views previousText_, which rememberWord is about to
        // overwrite.
        std::copy_n(previousWord_.data(), previousSize, previousText);
        const std::string_view previous(previousText, previousSize);
        rememberWord(word);
        const WordKind kind = word.empty() ? WordKind{} : KindOf(word);

        // clauseStart is left true, so in "start: say 1" SAY is still found as an instruction.
        if (state_.clauseStart && after == ':') {
            paint(from, next + 1, kRexxLabel);
            at_ = next + 1;
            endsWithComma_ = false;
            return;  // a label is a clause of its own
        }
        if (state_.clauseStart && !assignment) {
            if (OneOf(word, {"THEN", "ELSE"})) {
                // A new instruction may follow on the same line.
                paint(from, at_, kRexxSubKeyword);
                endsWithComma_ = false;
                state_.instruction = 0;
                return;
            }
            if (const int instruction = kind.instruction) {
                paint(from, at_, kRexxKeyword);
                // significant() clears clauseStart, so it must run before OTHERWISE sets it again.
                significant();
                state_.instruction = instruction;
                // OTHERWISE begins a clause list of its own.
                if (instruction == kOtherwise) {
                    state_.clauseStart = true;
                    state_.instruction = 0;
                }
                return;
            }
        }
        // Kept aside because significant() clears it and the tests below need the old value.
        const bool clauseStart = state_.clauseStart;
        significant();
        // A function name counts only with the parenthesis directly after it, or as the word right
        // after CALL, as LINEOUT in "call lineout file".
        if (kind.function && ((after == '(' && next == at_) ||
                              (!clauseStart && state_.instruction == kCall && previous == "CALL"))) {
            paint(from, at_, kRexxFunction);
        } else if (!clauseStart && parenthesisDepth_ == 0 && IsSubKeyword(state_.instruction, word, previous)) {
            paint(from, at_, kRexxSubKeyword);
            // What follows THEN is a new clause, so in "if a then say b" SAY is found as an
            // instruction.
            if (word == "THEN") {
                state_.clauseStart = true;
                state_.instruction = 0;
            }
        } else {
            paint(from, at_, kRexxPlain);
        }
    }

    void rememberWord(std::string_view word)
    {
        const std::size_t size = std::min(word.size(), sizeof previousText_);
        std::copy_n(word.data(), size, previousText_);
        previousWord_ = std::string_view(previousText_, size);
    }

    void operatorChar(unsigned char c)
    {
        styles_[at_++] = kRexxOperator;
        // A semicolon ends the clause at once; resetting the parenthesis depth keeps an unclosed (
        // from hiding sub-keywords after it.
        if (c == ';') {
            endsWithComma_ = false;
            state_.clauseStart = true;
            state_.instruction = 0;
            parenthesisDepth_ = 0;
            return;
        }
        if (c == '(')
            ++parenthesisDepth_;
        else if (c == ')' && parenthesisDepth_ > 0)
            --parenthesisDepth_;
        significant(c == ',');
    }

    const unsigned char* text_;
    std::size_t length_;
    std::size_t at_ = 0;
    RexxLineState state_;
    unsigned char* styles_;
    bool endsWithComma_ = false;
    int parenthesisDepth_ = 0;
    char previousText_[kLongestName] = {};
    std::string_view previousWord_;
};

}  // namespace

// Bits 0-15: the comment depth (deeper nesting counts as that deep);
// bit 16: a clause starts; bits 17-21: the instruction.
int RexxLineState::pack() const
{
    // The cap keeps a deep comment from running into bit 16, and the five bits of the instruction
    // hold up to 31, enough for the 26 here. Depth 1 in a CALL clause, with no clause starting,
    // packs to 1 + 3 * 131072 = 393217.
    return std::min(commentDepth, 0xffff) | (clauseStart ? 1 << 16 : 0) | (instruction << 17);
}

RexxLineState RexxLineState::unpack(int packed)
{
    RexxLineState state;
    state.commentDepth = packed & 0xffff;
    state.clauseStart = (packed >> 16) & 1;
    state.instruction = (packed >> 17) & 0x1f;
    return state;
}

// styles must have room for length bytes, and text comes without its newline. The state returned
// is the one to pass in for the next line.
RexxLineState ScanRexxLine(const char* text, std::size_t length, RexxLineState state, bool firstLine,
                           unsigned char* styles)
{
    return LineScanner(text, length, state, styles).run(firstLine);
}

}  // namespace pm
