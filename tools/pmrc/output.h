// What the resource compiler writes: the blob of all resources, the C++
// source that embeds and registers it, and the depfile that names every file
// the script read.
#pragma once

#include "parser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pmrc {

std::vector<std::uint8_t> BuildBlob(const std::vector<Resource>& resources);

// Each writer replaces its file only once the new one is complete; a failure
// throws CompileError.
void WriteBlob(const std::string& path, const std::vector<std::uint8_t>& blob);
void WriteSource(const std::string& path, const std::vector<std::uint8_t>& blob, const std::string& scriptName);
void WriteDepfile(const std::string& path, const std::string& target, const std::vector<std::string>& files);

}  // namespace pmrc
