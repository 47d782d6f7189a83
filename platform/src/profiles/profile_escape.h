// Escaping of names and values in the text form of a profile (see
// profile_text.h). Everything here works on raw bytes; the output is ASCII.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pm {

std::string EscapeName(std::string_view name);
std::string QuoteText(std::string_view text);
std::string HexBytes(std::string_view bytes);

// Decodes escapes in raw up to the first unescaped stop byte (none when stop
// is 0). *stopAt gets the stop byte's position, or npos when raw ran out.
// nullopt for a broken escape.
std::optional<std::string> Unescape(std::string_view raw, char stop, std::size_t* stopAt);
std::optional<std::string> ParseHexBytes(std::string_view digits);

} // namespace pm
