// How long DosQueryTextCp takes to tell the code page of a large procedure:
// the look at every byte that opening a file now costs before its import.
//   text_cp_bench [megabytes ...]   (default 50 200)
// For each size, three files in a temporary folder: ASCII (what procedures
// nearly always are), UTF-8 with an accented word on every line, and code
// page 850 with an accent in the last line only (the whole file is read
// before its code page is known). Each is read once to warm the page cache,
// then timed 7 times; the median is printed, with the same file read
// through DosRead in 4096-byte chunks as the import reads it, for scale.
#include "procedure_file.h"

#include "pm/codepage.h"
#include "pm/dos.h"
#include "pm/dosfile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

HFILE OpenForReading(const std::string& path)
{
    HFILE file = 0;
    ULONG action = 0;
    DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
            OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr);
    return file;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimeProbe(const std::string& path, ULONG& codePage)
{
    const HFILE file = OpenForReading(path);
    const ULONG size = static_cast<ULONG>(fs::file_size(path));
    const auto start = Clock::now();
    DosQueryTextCp(file, size, &codePage, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DosClose(file);
    return seconds;
}

double TimeChunkedRead(const std::string& path)
{
    const HFILE file = OpenForReading(path);
    static char chunk[4096];
    ULONG read = 0;
    const auto start = Clock::now();
    while (DosRead(file, chunk, sizeof chunk, &read) == NO_ERROR && read > 0) {
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DosClose(file);
    return seconds;
}

// A copy of from with every "processing" spelt with an accent.
void WriteAccented(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    const std::string word = "processing";
    std::size_t done = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        out.append(text, done, at - done);
        out += "pr\xc3\xb3" "cessing";
        done = at + word.size();
    }
    out.append(text, done, std::string::npos);
    std::ofstream(to, std::ios::binary | std::ios::trunc).write(out.data(), static_cast<std::streamsize>(out.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {50, 200};
    const fs::path folder = fs::temp_directory_path() / ("text_cp_bench." + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::printf("%-8s %-26s %12s %22s %s\n", "size", "file", "probe (s)", "4096-byte reads (s)", "code page");
    for (int megabytes : sizes) {
        const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;
        const std::string ascii = (folder / "ascii.cmd").string();
        const std::string utf8 = (folder / "utf8.cmd").string();
        const std::string cp850 = (folder / "cp850.cmd").string();
        WriteProcedure(ascii, bytes);
        WriteAccented(ascii, utf8);
        fs::copy_file(ascii, cp850, fs::copy_options::overwrite_existing);
        {
            std::fstream file(cp850, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(-4, std::ios::end);
            file.put('\x82');  // an accent at the very end
        }
        struct Case {
            const char* name;
            const std::string& path;
        };
        for (const Case& test : {Case{"ASCII", ascii}, Case{"UTF-8, accents throughout", utf8},
                                 Case{"code page 850, last line", cp850}}) {
            ULONG codePage = 0;
            TimeProbe(test.path, codePage);
            std::vector<double> probes;
            std::vector<double> reads;
            for (int run = 0; run < 7; ++run) {
                probes.push_back(TimeProbe(test.path, codePage));
                reads.push_back(TimeChunkedRead(test.path));
            }
            std::printf("%4d MB  %-26s %12.4f %22.4f %lu\n", megabytes, test.name, Median(probes), Median(reads),
                        static_cast<unsigned long>(codePage));
        }
    }
    fs::remove_all(folder);
    return 0;
}
