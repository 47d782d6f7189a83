// Errors of the resource compiler: each names the file and line it comes
// from, and ends the compilation.
#pragma once

#include <stdexcept>
#include <string>

namespace pmrc {

struct Location {
    std::string file;
    int line = 0;
};

class CompileError : public std::runtime_error {
public:
    CompileError(const Location& where, const std::string& message)
        : std::runtime_error(message), where_(where)
    {
    }

    const Location& where() const { return where_; }

    // "file:line: error: message", or "error: message" without a place.
    std::string Describe() const;

private:
    Location where_;
};

}  // namespace pmrc
