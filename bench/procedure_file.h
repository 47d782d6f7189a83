// The procedures the benchmarks load: plausible REXX lines, each ending in
// CR LF, written as they are made so that the writing process stays small.
#pragma once

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

inline void WriteProcedure(const std::string& path, std::size_t bytes)
{
    static const char* const kLines[] = {
        "/* compute the totals of line %d */",
        "say 'processing record' %d",
        "if total > %d then do",
        "  total = total + value.%d",
        "  call lineout log, 'record' %d 'ok'",
        "end",
        "parse arg first rest /* %d */",
        "do i = 1 to %d; say i; end",
    };
    std::ofstream out(path, std::ios::binary);
    std::size_t written = 0;
    char line[128];
    for (int number = 0; written < bytes; ++number) {
        const int length = std::snprintf(line, sizeof line - 2, kLines[number % 8], number);
        line[length] = '\r';
        line[length + 1] = '\n';
        out.write(line, length + 2);
        written += static_cast<std::size_t>(length) + 2;
    }
}
