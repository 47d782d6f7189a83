// The names a resource script may use without defining them: the constants
// of the platform's and BPMCC's public headers. The table is generated from
// those headers at build time (GenerateSymbolTable.cmake), and every value
// comes from compiling the header itself, so a style or key has one
// definition only.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace pmrc {

struct Symbol {
    enum class Kind {
        Number,     // an integer constant
        ClassAtom,  // a predefined window class (number holds its atom)
        ClassName,  // a window class registered by name (text holds it)
        Other,      // anything else a header declares; not usable in a script
    };
    std::string name;
    Kind kind = Kind::Other;
    std::int64_t number = 0;
    std::string text;
};

// An atom is a pointer value with 0xFFFF in its high word (MAKEINTATOM).
inline Symbol MakePointerSymbol(const char* name, const char* value)
{
    const auto bits = reinterpret_cast<std::uintptr_t>(value);
    if (bits <= 0xffffffffu && (bits & 0xffff0000u) == 0xffff0000u) {
        return {name, Symbol::Kind::ClassAtom, static_cast<std::int64_t>(bits & 0xffffu), {}};
    }
    if (value) return {name, Symbol::Kind::ClassName, 0, value};
    return {name, Symbol::Kind::Other, 0, {}};
}

template <typename T>
Symbol MakeSymbol(const char* name, const T& value)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return {name, Symbol::Kind::Number, static_cast<std::int64_t>(value), {}};
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        return MakePointerSymbol(name, value);
    } else {
        return {name, Symbol::Kind::Other, 0, {}};
    }
}

// Defined in the generated symbol_table.cpp.
const std::vector<Symbol>& BuiltinSymbols();

}  // namespace pmrc
