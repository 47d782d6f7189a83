#include "procedures/ProcedureCheck.h"

#include "state/EditorState.h"

#include "pm/session.h"

#include <cstring>

namespace {

// What Regina writes about one procedure is a few lines; more is not read.
constexpr ULONG kReportLimit = 64 * 1024;

// Regina's standard output and error go into one pipe while it runs, and
// its input is empty.
struct Capture {
    HFILE savedOutput = HFILE_NEW;
    HFILE savedError = HFILE_NEW;
    HFILE savedInput = HFILE_NEW;
    HFILE pipeRead = HFILE_NEW;
    HFILE pipeWrite = HFILE_NEW;
    HFILE emptyInput = HFILE_NEW;
    bool moved = false;

    bool Begin()
    {
        if (DosDupHandle(0, &savedInput) != NO_ERROR || DosDupHandle(1, &savedOutput) != NO_ERROR
            || DosDupHandle(2, &savedError) != NO_ERROR || DosCreatePipe(&pipeRead, &pipeWrite, 4096) != NO_ERROR)
            return false;
        ULONG action = 0;
        if (DosOpen("/dev/null", &emptyInput, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                    OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
            return false;
        moved = true;
        HFILE input = 0, output = 1, error = 2;
        return DosDupHandle(emptyInput, &input) == NO_ERROR && DosDupHandle(pipeWrite, &output) == NO_ERROR
            && DosDupHandle(pipeWrite, &error) == NO_ERROR;
    }

    // Gives the program its own handles back, before anything is shown.
    void End()
    {
        if (moved) {
            HFILE input = 0, output = 1, error = 2;
            DosDupHandle(savedInput, &input);
            DosDupHandle(savedOutput, &output);
            DosDupHandle(savedError, &error);
            moved = false;
        }
        for (HFILE* handle : {&savedInput, &savedOutput, &savedError, &pipeWrite, &emptyInput}) {
            if (*handle != HFILE_NEW) DosClose(*handle);
            *handle = HFILE_NEW;
        }
    }

    ~Capture()
    {
        End();
        if (pipeRead != HFILE_NEW) DosClose(pipeRead);
    }
};

// Reads what the pipe holds; the processes have ended and the program has
// closed its write end, so the read ends where their output does.
std::string ReadAll(HFILE pipe)
{
    std::string text;
    char chunk[4096];
    while (text.size() < kReportLimit) {
        ULONG got = 0;
        if (DosRead(pipe, chunk, sizeof chunk, &got) != NO_ERROR || got == 0) break;
        text.append(chunk, got);
    }
    return text;
}

// Anything else that went wrong, in Regina's own words: its first line.
RexxError UnreadReport(const std::string& output, ULONG status)
{
    RexxError error;
    error.code = std::to_string(status > 128 ? 256 - status : status);
    const std::size_t end = output.find('\n');
    error.text = output.substr(0, end);
    return error;
}

}  // namespace

CheckFolder::CheckFolder()
{
    if (DosCreatePrivateDir(folder, sizeof folder) != NO_ERROR) folder[0] = '\0';
}

CheckFolder::~CheckFolder()
{
    if (Ready()) DosDeletePrivateDir(folder);
}

std::string CheckFolder::PathOf(PCSZ name) const
{
    return std::string(folder) + "/" + name;
}

bool CopyFileBytes(PCSZ from, HFILE to)
{
    HFILE source;
    ULONG action;
    if (DosOpen(from, &source, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    char chunk[4096];
    bool copied = true;
    for (;;) {
        ULONG got = 0;
        ULONG written = 0;
        if (DosRead(source, chunk, sizeof chunk, &got) != NO_ERROR) {
            copied = false;
            break;
        }
        if (got == 0) break;
        if (DosWrite(to, chunk, got, &written) != NO_ERROR || written != got) {
            copied = false;
            break;
        }
    }
    DosClose(source);
    return copied;
}

namespace {

enum class Outcome { NotStarted, Checked, Crashed };

Outcome RunTokeniser(const std::string& source, const std::string& image, std::vector<RexxError>& errors)
{
    std::string parameters = "-c \"" + source + "\" \"" + image + "\"";
    startData.Related = SSF_RELATED_CHILD;
    startData.FgBg = SSF_FGBG_BACK;
    startData.TraceOpt = SSF_TRACEOPT_NONE;
    startData.PgmTitle = nullptr;
    startData.PgmName = const_cast<PSZ>("regina");
    startData.PgmInputs = reinterpret_cast<PBYTE>(parameters.data());
    startData.InheritOpt = SSF_INHERTOPT_PARENT;
    startData.SessionType = SSF_TYPE_DEFAULT;
    startData.PgmControl = SSF_CONTROL_INVISIBLE;

    Capture capture;
    ULONG sessionId = 0;
    PID processId = 0;
    const bool started = capture.Begin() && DosStartSession(&startData, &sessionId, &processId) == NO_ERROR;
    startData.PgmInputs = nullptr;
    startData.PgmName = nullptr;
    if (!started) return Outcome::NotStarted;
    // Tokenising takes a moment even for a long procedure; the wait is the
    // whole of it, and the pipe is read meanwhile, so Regina never stalls.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    RESULTCODES result {};
    PID ended = 0;
    DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, processId);
    capture.End();
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    const std::string output = ReadAll(capture.pipeRead);
    errors = ParseRexxErrors(output, source);
    if (!errors.empty()) return Outcome::Checked;
    if (result.codeTerminate != TC_EXIT) return Outcome::Crashed;
    if (result.codeResult != 0) errors.push_back(UnreadReport(output, result.codeResult));
    return Outcome::Checked;
}

bool AppendNop(const std::string& source)
{
    HFILE file;
    ULONG action;
    if (DosOpen(source.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    static const char kNop[] = "\nnop\n";
    ULONG end = 0;
    ULONG written = 0;
    const bool appended = DosSetFilePtr(file, 0, FILE_END, &end) == NO_ERROR
        && DosWrite(file, kNop, sizeof kNop - 1, &written) == NO_ERROR && written == sizeof kNop - 1;
    return DosClose(file) == NO_ERROR && appended;
}

bool IsEmptyFile(const std::string& path)
{
    HFILE file;
    ULONG action;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    ULONG end = 1;
    DosSetFilePtr(file, 0, FILE_END, &end);
    DosClose(file);
    return end == 0;
}

}  // namespace

bool TokeniseProcedure(const std::string& source, const std::string& image, std::vector<RexxError>& errors)
{
    errors.clear();
    // The names are those of a private folder; a quote would split them.
    if (source.find('"') != std::string::npos || image.find('"') != std::string::npos) return false;
    // Regina's tokeniser refuses an empty file and crashes on a procedure
    // without a single clause (blanks and comments only), though either runs
    // fine and does nothing. A NOP on a line after the last changes nothing
    // of what it does and no line number of what comes before, and gets it
    // tokenised.
    if (IsEmptyFile(source) && !AppendNop(source)) return false;
    Outcome outcome = RunTokeniser(source, image, errors);
    if (outcome == Outcome::Crashed && AppendNop(source)) outcome = RunTokeniser(source, image, errors);
    return outcome == Outcome::Checked;
}
