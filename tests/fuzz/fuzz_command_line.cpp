// The command processor's command line, as a session hands it over. Besides
// crashes and undefined behaviour, it checks the promise the editor relies
// on when it runs a file: a name written in double quotes, each quote in it
// doubled, comes back whole, and what follows it comes back untouched.
#include "command_line.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The whole input as the line after the switch, and as words typed at a shell.
    std::string line = input.substr(0, input.find('\0'));
    std::string stay = "/k";
    char* asSession[] = {stay.data(), line.data()};
    const cmd::Invocation invocation = cmd::ParseInvocation(2, asSession);
    const cmd::CommandWords words = cmd::SplitFirstWord(invocation.command);
    (void)cmd::IsRexxName(words.first);
    char* asWords[] = {line.data(), stay.data(), line.data()};
    (void)cmd::ParseInvocation(3, asWords);

    // A file name (up to the first NUL) and an argument string (the rest).
    const std::size_t split = input.find('\0');
    const std::string name = input.substr(0, split);
    const std::string rest = split == std::string::npos ? std::string() : input.substr(split + 1);
    if (rest.find('\0') != std::string::npos)
        return 0;
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += "\" " + rest;
    const cmd::CommandWords back = cmd::SplitFirstWord(quoted);
    if (back.first != name || back.rest != rest)
        std::abort();
    return 0;
}
