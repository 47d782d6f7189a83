// Errors of the help compiler. Each names the source line it comes from; the
// compiler collects them all, so one run shows every mistake in a source.
#pragma once

#include <string>
#include <vector>

namespace hlpc {

struct Diagnostic {
    int line = 0;
    std::string message;
};

class Diagnostics {
public:
    explicit Diagnostics(std::string file) : file_(std::move(file)) {}

    void Error(int line, const std::string& message) { errors_.push_back({line, message}); }
    bool Empty() const { return errors_.empty(); }
    const std::vector<Diagnostic>& Errors() const { return errors_; }
    const std::string& File() const { return file_; }

    // "file:line: error: message" lines, in source order.
    std::string Describe() const;

private:
    std::string file_;
    std::vector<Diagnostic> errors_;
};

}  // namespace hlpc
