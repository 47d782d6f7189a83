// The first pass of the help compiler: splits a source into panels, reads
// their directives and groups their lines into blocks. Inline markup is left
// for the second pass (inline_markup.h).
#pragma once

#include "diagnostics.h"
#include "source_model.h"

#include <string>
#include <vector>

namespace hlpc {

std::vector<SourcePanel> ReadSource(const std::string& contents, Diagnostics& diagnostics);

}  // namespace hlpc
