// UTF-8 validation for the compiler's input: the help window shows the texts
// as UTF-8, so the compiler refuses anything else where it can name the line.
#pragma once

#include <cstdint>
#include <string>

namespace hlpc {

bool ValidUtf8(const std::string& text);

}  // namespace hlpc
