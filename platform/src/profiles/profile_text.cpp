/*
 * Turns profile text into a ProfileModel and back. ParseProfileText cuts the text into lines and
 * feeds them in order to a Parser, which remembers the application that the next keys belong to; a
 * line it cannot read is counted and skipped, not fatal. FormatProfileText writes from the model
 * alone, so comments, spacing and unreadable lines of the old file are not in its output.
 */
#include "profiles/profile_text.h"

#include "profiles/profile_escape.h"

#include <optional>

namespace pm {

namespace {

constexpr std::string_view kBlanks = " \t";

// Each line starts with ';', so ParseLine skips the header and it does not pile up when a file is
// read and written again.
constexpr std::string_view kHeader =
    "; Profile. [Application] opens the keys below it; each key line is\n"
    ";   key = \"text\"    a string, stored with a closing NUL byte\n"
    ";   key = <01 00>   raw bytes in hexadecimal\n"
    "; In names and text, \\\\ is a backslash, \\\" a quote and \\xHH any byte.\n";

std::string_view Trim(std::string_view text)
{
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The writer never puts control bytes in a line, so a line with one is damage.
bool HasControlBytes(std::string_view line)
{
    for (char character : line) {
        auto byte = static_cast<unsigned char>(character);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

// Any bytes round-trip in either form; this picks the one a person can read:
// text ending in its one NUL, without control bytes other than line breaks
// and tabs. Bytes from 0x80 up are allowed, for UTF-8 text.
bool IsStringValue(std::string_view value)
{
    // An empty value has no NUL to drop and goes out as hex. So does "a", NUL, "b", NUL, because
    // of the NUL inside.
    if (value.empty() || value.back() != '\0')
        return false;
    value.remove_suffix(1);
    for (char character : value) {
        auto byte = static_cast<unsigned char>(character);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f)
            return false;
    }
    return true;
}

std::optional<std::string> ParseName(std::string_view raw)
{
    std::size_t stopAt = 0;
    // Blanks are trimmed before decoding, so a blank written as \x20 stays part of the name.
    std::optional<std::string> name = Unescape(Trim(raw), 0, &stopAt);
    if (!name || name->empty())
        return std::nullopt;
    return name;
}

// "[name]": the name, or nullopt for a line that is broken.
std::optional<std::string> ParseApplicationLine(std::string_view line)
{
    std::size_t stopAt = 0;
    std::string_view inner = line.substr(1);
    // This pass only finds the closing ']'; the part before it goes to ParseName undecoded, since
    // decoding twice would spoil backslashes. For "[a]" stopAt is 1 and inner has 2 bytes, which
    // fits; for "[a] x" inner has 4, so the line is broken.
    if (!Unescape(inner, ']', &stopAt) || stopAt + 1 != inner.size())
        return std::nullopt;
    return ParseName(inner.substr(0, stopAt));
}

std::optional<std::string> ParseQuotedValue(std::string_view raw)
{
    std::size_t stopAt = 0;
    std::string_view inner = raw.substr(1);
    std::optional<std::string> text = Unescape(inner, '"', &stopAt);
    if (!text || stopAt + 1 != inner.size())
        return std::nullopt;
    *text += '\0';
    return text;
}

std::optional<std::string> ParseValue(std::string_view raw)
{
    if (raw.empty())
        return std::nullopt;
    if (raw.front() == '"')
        return ParseQuotedValue(raw);
    if (raw.front() == '<') {
        if (raw.size() < 2 || raw.back() != '>')
            return std::nullopt;
        return ParseHexBytes(raw.substr(1, raw.size() - 2));
    }
    // Text without quotes is a form the writer never produces but the parser accepts: color = red
    // is stored as "red" and a NUL, and is written back in quotes.
    std::size_t stopAt = 0;
    std::optional<std::string> text = Unescape(raw, 0, &stopAt);
    if (text)
        *text += '\0';
    return text;
}

// The position of the first '=' that is not part of an escape.
std::size_t FindSeparator(std::string_view line)
{
    for (std::size_t index = 0; index < line.size(); ++index) {
        // Skipping the byte after a backslash takes escapes in pairs: in a\\=b the second
        // backslash is skipped and the '=' at position 3 is found.
        if (line[index] == '\\')
            ++index;
        else if (line[index] == '=')
            return index;
    }
    return std::string_view::npos;
}

// application_ is empty before the first application line and after a broken one; key lines met in
// that state are counted as unreadable.
class Parser {
public:
    void ParseLine(std::string_view line)
    {
        // Must go before HasControlBytes, which would take the '\r' of a CRLF line for damage.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            return;
        if (HasControlBytes(line)) {
            // A damaged application line may hide here; its keys must not be
            // given to the application above it.
            if (line.front() == '[')
                application_.reset();
            ++unreadableLines_;
            return;
        }
        if (line.front() == '[') {
            application_ = ParseApplicationLine(line);
            if (!application_)
                ++unreadableLines_;
        } else if (!application_ || !ParseKeyLine(line)) {
            ++unreadableLines_;
        }
    }

    ProfileModel TakeProfile() { return std::move(profile_); }
    std::size_t UnreadableLines() const { return unreadableLines_; }

private:
    bool ParseKeyLine(std::string_view line)
    {
        std::size_t separator = FindSeparator(line);
        if (separator == std::string_view::npos)
            return false;
        std::optional<std::string> key = ParseName(line.substr(0, separator));
        std::optional<std::string> value = ParseValue(Trim(line.substr(separator + 1)));
        if (!key || !value)
            return false;
        // A repeated key overwrites the earlier value in its old place, and a repeated application
        // line adds to the same application.
        profile_.Set(*application_, *key, *value);
        return true;
    }

    ProfileModel profile_;
    std::optional<std::string> application_;
    std::size_t unreadableLines_ = 0;
};

} // namespace

ProfileModel ParseProfileText(std::string_view text, std::size_t* unreadableLines)
{
    Parser parser;
    while (!text.empty()) {
        // Without a final line break end is npos: substr takes the rest, and removing the whole
        // text ends the loop.
        std::size_t end = text.find('\n');
        parser.ParseLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    if (unreadableLines)
        *unreadableLines = parser.UnreadableLines();
    return parser.TakeProfile();
}

std::string FormatProfileText(const ProfileModel& profile)
{
    std::string text(kHeader);
    for (const ProfileModel::Application& application : profile.Applications()) {
        text += "\n[" + EscapeName(application.name) + "]\n";
        for (const ProfileModel::Entry& entry : application.entries) {
            text += EscapeName(entry.key);
            text += " = ";
            // Drops the closing NUL that ParseQuotedValue adds back: the 4 bytes of "red" and NUL
            // are written as "red" in quotes.
            if (IsStringValue(entry.value))
                text += QuoteText(std::string_view(entry.value).substr(0, entry.value.size() - 1));
            else
                text += HexBytes(entry.value);
            text += '\n';
        }
    }
    return text;
}

} // namespace pm
