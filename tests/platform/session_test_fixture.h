// Shared pieces of the session tests: a temporary folder for procedures, a
// start record filled the way the application fills it, and the standard
// handle redirections that the RexxTry console performs.
#pragma once

#include "pm/dosfile.h"
#include "pm/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace session_test {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/quillet-session-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

    fs::path Write(const std::string& name, const std::string& text) const
    {
        const fs::path file = path_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    fs::path path_;
};

// A start record as the application's main window prepares it, for an
// invisible command-processor session of the default type.
struct StartRecord {
    STARTDATA data {};
    char objectBuffer[100] = {};
    std::string title;
    std::string name = "cmd.exe";
    std::string inputs;
    std::string environment; // "A=b" entries, each ended by '\0'

    explicit StartRecord(std::string parameters, USHORT control = SSF_CONTROL_INVISIBLE | SSF_CONTROL_MAXIMIZE)
        : inputs(std::move(parameters))
    {
        data.Length = 60;
        data.Related = SSF_RELATED_CHILD;
        data.FgBg = SSF_FGBG_BACK;
        data.TraceOpt = SSF_TRACEOPT_NONE;
        data.InheritOpt = SSF_INHERTOPT_PARENT;
        data.SessionType = SSF_TYPE_DEFAULT;
        data.PgmControl = control;
        data.InitXPos = 30;
        data.InitYPos = 40;
        data.InitXSize = 200;
        data.InitYSize = 140;
        data.ObjectBuffLen = sizeof objectBuffer;
    }

    // Points the record's fields at this object's strings; call just before
    // the start, after changing any of them.
    STARTDATA* Get()
    {
        data.PgmName = name.data();
        data.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
        data.PgmTitle = title.empty() ? nullptr : title.data();
        data.Environment = environment.empty() ? nullptr : reinterpret_cast<PBYTE>(environment.data());
        data.ObjectBuffer = objectBuffer;
        return &data;
    }
};

// Points standard output (or input) into a new pipe until Restore, exactly as
// the RexxTry console does around a session start.
class StandardHandleRedirect {
public:
    explicit StandardHandleRedirect(HFILE standardHandle)
        : standard_(standardHandle)
    {
        std::fflush(stdout);
        EXPECT_EQ(DosDupHandle(standard_, &saved_), NO_ERROR);
        EXPECT_EQ(DosCreatePipe(&read_, &write_, 4096), NO_ERROR);
        HFILE target = standard_;
        EXPECT_EQ(DosDupHandle(standard_ == 0 ? read_ : write_, &target), NO_ERROR);
    }
    ~StandardHandleRedirect() { Restore(); }

    HFILE ReadEnd() const { return read_; }
    HFILE WriteEnd() const { return write_; }

    // Gives the standard handle back. For an input pipe the read end is
    // closed and the write end kept; for an output pipe the other way round.
    void Restore()
    {
        if (restored_)
            return;
        restored_ = true;
        DosClose(standard_);
        if (standard_ == 0) {
            DosClose(read_);
            read_ = HFILE_NEW;
        } else {
            DosClose(write_);
            write_ = HFILE_NEW;
        }
        HFILE target = standard_;
        DosDupHandle(saved_, &target);
        DosClose(saved_);
    }

    void CloseRemainingEnd()
    {
        for (HFILE* end : {&read_, &write_}) {
            if (*end != HFILE_NEW)
                DosClose(*end);
            *end = HFILE_NEW;
        }
    }

private:
    HFILE standard_;
    HFILE saved_ = HFILE_NEW;
    HFILE read_ = HFILE_NEW;
    HFILE write_ = HFILE_NEW;
    bool restored_ = false;
};

inline std::string ReadOnce(HFILE pipe, ULONG size = 4096)
{
    std::string buffer(size, '\0');
    ULONG actual = 0;
    EXPECT_EQ(DosRead(pipe, buffer.data(), size, &actual), NO_ERROR);
    buffer.resize(actual);
    return buffer;
}

// Reads until the end of the pipe (all writers gone).
inline std::string ReadAll(HFILE pipe)
{
    std::string all;
    for (;;) {
        const std::string chunk = ReadOnce(pipe);
        if (chunk.empty())
            return all;
        all += chunk;
    }
}

inline void WriteAll(HFILE pipe, const std::string& text)
{
    ULONG written = 0;
    EXPECT_EQ(DosWrite(pipe, text.data(), static_cast<ULONG>(text.size()), &written), NO_ERROR);
    EXPECT_EQ(written, text.size());
}

struct ProcessInfo {
    pid_t pid;
    char state;
    pid_t parent;
    pid_t group;
};

// Every process of the system, from /proc.
inline std::vector<ProcessInfo> AllProcesses()
{
    std::vector<ProcessInfo> processes;
    DIR* folder = opendir("/proc");
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        ProcessInfo info {std::atoi(entry->d_name), 0, 0, 0};
        if (std::sscanf(text.c_str() + close + 1, " %c %d %d", &info.state, &info.parent, &info.group) == 3)
            processes.push_back(info);
    }
    closedir(folder);
    return processes;
}

// Processes of the group, zombies included: a zombie is a process nobody reaped.
inline std::vector<ProcessInfo> GroupMembers(pid_t group)
{
    std::vector<ProcessInfo> members;
    for (const ProcessInfo& process : AllProcesses()) {
        if (process.group == group)
            members.push_back(process);
    }
    return members;
}

inline std::vector<ProcessInfo> ChildrenOfThisProcess()
{
    std::vector<ProcessInfo> children;
    for (const ProcessInfo& process : AllProcesses()) {
        if (process.parent == getpid())
            children.push_back(process);
    }
    return children;
}

inline fs::path SystemFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "system";
}

} // namespace session_test
