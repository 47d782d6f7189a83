// The preprocessor and tokenizer of resource scripts.
//
// A script may #include other scripts and header files of #define lines,
// #define and #undef object-like macros, and select lines with #ifdef,
// #ifndef, #else and #endif. Comments are C's and C++'s. Strings take the
// escapes \t \r \n \a \\ \" \' \ooo and \xhh.
#pragma once

#include "token.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pmrc {

class Lexer {
public:
    // #ifdef and #ifndef see the names in builtins as defined, as they would
    // see the platform header's macros.
    Lexer(const std::string& path, std::vector<std::string> includeDirs, std::set<std::string> builtins = {});

    // The next token with macros expanded; End at the end of the script.
    Token Next();

    // Every file read so far, as absolute paths, the script first.
    const std::vector<std::string>& Files() const { return files_; }
    // Records a file that the script refers to (a bitmap) as read.
    void AddDependency(const std::string& path);

private:
    struct Source {
        std::string path;  // as it was named, for messages
        std::string dir;   // directory for "relative" includes
        std::string text;
        std::size_t pos = 0;
        int line = 1;
        bool atLineStart = true;
        std::size_t conditionDepth = 0;  // conditions open when the file began
    };
    struct Condition {
        bool active = true;       // lines here are compiled
        bool anyTaken = false;    // a branch of this #ifdef was taken
        bool parentActive = true;
        bool seenElse = false;
        Location where;
    };

    void Open(const std::string& path, const Location& from);
    Token RawNext();
    void EndOfSource();
    bool Active() const;
    void SkipBlanksAndComments(Source& source);
    void SkipLine(Source& source);
    Token ScanToken(Source& source);
    Token ScanNumber(Source& source, const Location& where);
    Token ScanString(Source& source, const Location& where);
    char ScanEscape(Source& source, const Location& where);
    void Directive(Source& source);
    void Include(const std::string& rest, const Location& where);
    void Define(const std::string& rest, const Location& where);
    void Conditional(const std::string& name, const std::string& rest, const Location& where);
    std::vector<Token> Tokenize(const std::string& text, const Location& where);
    std::vector<Token> Expand(const Token& token, std::set<std::string>& expanding);
    std::string FindInclude(const std::string& name, bool quoted) const;

    std::vector<std::string> includeDirs_;
    std::set<std::string> builtins_;
    std::vector<Source> sources_;
    std::vector<Condition> conditions_;
    std::map<std::string, std::vector<Token>> macros_;
    std::set<std::string> onceFiles_;
    std::vector<std::string> files_;
    std::vector<Token> pending_;  // an expansion, last token first
    Location end_;                // where the script ended
};

}  // namespace pmrc
