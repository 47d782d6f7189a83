// The tokens of a resource script after preprocessing.
#pragma once

#include "diagnostics.h"

#include <cstdint>
#include <string>

namespace pmrc {

enum class TokenKind {
    Identifier,
    Number,
    String,  // text holds the bytes after escapes were resolved
    Punct,   // text holds the operator: , | & ^ + - * / % ( ) ~ ! << >> { }
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::int64_t number = 0;
    Location where;

    bool Is(TokenKind k, const char* t) const { return kind == k && text == t; }
    bool IsPunct(const char* t) const { return Is(TokenKind::Punct, t); }
    bool IsWord(const char* t) const { return Is(TokenKind::Identifier, t); }
};

}  // namespace pmrc
