// The preprocessor's directives: #include, #define, #undef, #ifdef,
// #ifndef, #else, #endif, #pragma once and #error.
#include "lexer.h"

#include "text_scan.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace pmrc {

// Handles one line that begins with '#'; nothing joins it to the next line. source refers into
// sources_, which an #include may reallocate, so where and rest are copies and source is not used
// after Include returns.
void Lexer::Directive(Source& source)
{
    const Location where{source.path, source.line};
    const std::size_t end = source.text.find('\n', source.pos);
    std::string line = source.text.substr(source.pos + 1, end == std::string::npos ? std::string::npos
                                                                                   : end - source.pos - 1);
    // Moves past the directive before running it, so that the end of an included file resumes
    // after it. The newline is left for SkipBlanksAndComments, which counts it and sets
    // atLineStart.
    source.pos = end == std::string::npos ? source.text.size() : end;
    line = Trim(WithoutComment(line));
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && IsIdentifierChar(line[nameEnd])) ++nameEnd;
    const std::string name = line.substr(0, nameEnd);
    const std::string rest = Trim(line.substr(nameEnd));

    // Handled even in skipped lines, so that nested #ifdef and #endif pairs stay matched.
    if (name == "ifdef" || name == "ifndef" || name == "else" || name == "endif") {
        Conditional(name, rest, where);
    } else if (!Active() || name.empty()) {
        // Lines that are not compiled, and a lone "#".
    } else if (name == "include") {
        Include(rest, where);
    } else if (name == "define") {
        Define(rest, where);
    } else if (name == "undef") {
        macros_.erase(rest);
    } else if (name == "pragma") {
        if (rest == "once") {
            std::error_code error;
            // Must build the same key as Open, which looks it up.
            onceFiles_.insert(fs::weakly_canonical(fs::absolute(source.path), error).string());
        }
    } else if (name == "error") {
        throw CompileError(where, "#error " + rest);
    } else {
        throw CompileError(where, "unsupported directive #" + name);
    }
}

void Lexer::Conditional(const std::string& name, const std::string& rest, const Location& where)
{
    if (name == "ifdef" || name == "ifndef") {
        if (rest.empty() || !std::all_of(rest.begin(), rest.end(), IsIdentifierChar)) {
            throw CompileError(where, "#" + name + " needs one name");
        }
        Condition condition;
        // Read before the push, while Active() still describes the enclosing lines. If those are
        // skipped, neither branch becomes active.
        condition.parentActive = Active();
        const bool defined = macros_.count(rest) != 0 || builtins_.count(rest) != 0;
        // True for #ifdef of a known name and for #ifndef of an unknown one, where false == false.
        condition.anyTaken = defined == (name == "ifdef");
        condition.active = condition.parentActive && condition.anyTaken;
        condition.where = where;
        conditions_.push_back(condition);
        return;
    }
    const std::size_t depth = sources_.back().conditionDepth;
    // A file cannot continue or close a condition of the file that included it.
    if (conditions_.size() <= depth) throw CompileError(where, "#" + name + " without #ifdef");
    Condition& condition = conditions_.back();
    if (name == "else") {
        if (condition.seenElse) throw CompileError(where, "second #else");
        condition.seenElse = true;
        condition.active = condition.parentActive && !condition.anyTaken;
    } else {
        conditions_.pop_back();
    }
}

void Lexer::Include(const std::string& rest, const Location& where)
{
    // The size test keeps a lone quote, which is both first and last character, from passing as a
    // pair.
    const bool quoted = rest.size() >= 2 && rest.front() == '"' && rest.back() == '"';
    const bool angled = rest.size() >= 2 && rest.front() == '<' && rest.back() == '>';
    if (!quoted && !angled) throw CompileError(where, "#include needs \"file\" or <file>");
    const std::string name = rest.substr(1, rest.size() - 2);
    const std::string path = FindInclude(name, quoted);
    if (path.empty()) throw CompileError(where, "cannot open include file '" + name + "'");
    Open(path, where);
}

std::string Lexer::FindInclude(const std::string& name, bool quoted) const
{
    std::vector<std::string> dirs;
    if (quoted) dirs.push_back(sources_.back().dir);
    dirs.insert(dirs.end(), includeDirs_.begin(), includeDirs_.end());
    for (const std::string& dir : dirs) {
        // An empty dir leaves the name as it is, relative to the working directory.
        const fs::path candidate = dir.empty() ? fs::path(name) : fs::path(dir) / name;
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    return {};
}

void Lexer::Define(const std::string& rest, const Location& where)
{
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && IsIdentifierChar(rest[nameEnd])) ++nameEnd;
    if (nameEnd == 0 || !IsIdentifierStart(rest[0])) throw CompileError(where, "#define needs a name");
    // Only a '(' directly after the name means parameters: "#define X (1)" is an ordinary macro.
    if (nameEnd < rest.size() && rest[nameEnd] == '(') {
        throw CompileError(where, "macros with parameters are not supported");
    }
    // The body is stored unexpanded, so it sees the macros in force at its use. A new definition
    // replaces the old, and an empty body still satisfies #ifdef.
    macros_[rest.substr(0, nameEnd)] = Tokenize(rest.substr(nameEnd), where);
}

std::vector<Token> Lexer::Tokenize(const std::string& text, const Location& where)
{
    // A temporary Source that bears the place of the #define, so scanning errors name that line
    // and sources_ stays untouched.
    Source line;
    line.path = where.file;
    line.line = where.line;
    line.text = text;
    std::vector<Token> tokens;
    while (true) {
        SkipBlanksAndComments(line);
        if (line.pos >= line.text.size()) return tokens;
        tokens.push_back(ScanToken(line));
    }
}

}  // namespace pmrc
