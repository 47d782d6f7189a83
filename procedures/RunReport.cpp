/*
 * Carries the errors of a run from the command processor's pipe to a modal dialog. OpenRunReport
 * must come before the session starts and RunReportStarted right after it; TakeRunReport then
 * reads the pipe when WM_RUNREPORT arrives. Errors move from channel to pending, so the pipe and
 * its folder are gone before a dialog opens, and they wait there until the main window is free.
 */
#include "procedures/RunReport.h"

#include "framework/DialogObject.h"
#include "procedures/CompileCommands.h"
#include "procedures/RexxErrors.h"
#include "procedures/TCompileDlg.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/dosprivate.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kVariable[] = "QUILLET_RUN_REPORT=";
constexpr char kPipeName[] = "report";

// An empty folder, HFILE_NEW and nullptr mark what has not been made yet, so a half-built channel
// can be dropped like a full one.
struct Channel {
    char folder[256] = "";
    HFILE pipe = HFILE_NEW;
    PVOID environment = nullptr;
    std::string runFile;      // the document that ran
    std::string displayName;  // its name as the dialog shows it
};
Channel channel;

struct PendingReport {
    bool waiting = false;
    std::string runFile;
    std::string displayName;
    std::vector<RexxError> errors;
};
PendingReport pending;

// Works at any stage and also twice in a row, since the reset at the end restores the empty
// values. The pipe lies in the folder and is closed before the folder is deleted.
void DropChannel()
{
    if (channel.pipe != HFILE_NEW) {
        DosWaitReadAsync(channel.pipe, 0, 0);
        DosClose(channel.pipe);
    }
    if (channel.folder[0] != '\0') DosDeletePrivateDir(channel.folder);
    if (channel.environment != nullptr) DosFreeMem(channel.environment);
    channel = Channel {};
}

// Reads until a read fails or brings nothing; what came before a failure is kept.
std::string ReadReport(HFILE pipe)
{
    std::string report;
    char chunk[4096];
    for (;;) {
        ULONG got = 0;
        if (DosRead(pipe, chunk, sizeof chunk, &got) != NO_ERROR || got == 0) break;
        report.append(chunk, got);
    }
    return report;
}

void ShowReport(HWND client)
{
    // Cleared before the modal loop starts, so that later calls of ShowPendingRunReport do not
    // show the same report again.
    pending.waiting = false;
    // Lines lead into the text only while it is the document that ran.
    const bool sameDocument = pending.runFile == fileName;
    std::vector<std::string> lines;
    std::vector<ULONG> targets;
    for (const RexxError& error : pending.errors) {
        lines.push_back(DescribeRexxError(error));
        targets.push_back(sameDocument && error.file.empty() ? error.line : 0);
    }
    char title[64] = "";
    char format[256] = "";
    char summary[512];
    WinLoadString(hab, 0, STR_RUN_TITLE, sizeof title, title);
    WinLoadString(hab, 0, STR_RUN_FAILED, sizeof format, format);
    std::snprintf(summary, sizeof summary, format, pending.displayName.c_str());
    TCompileDlg dialog(HWND_DESKTOP, client, 0, DLG_COMPILE, "");
    dialog.SetContents(title, summary, std::move(lines), std::move(targets), HELP_RUN_ERRORS);
    dialog.RunModal();
}

}  // namespace

void OpenRunReport(HWND client)
{
    DropChannel();
    if (fileName[0] == '\0' || DosCreatePrivateDir(channel.folder, sizeof channel.folder) != NO_ERROR) {
        channel.folder[0] = '\0';
        return;
    }
    const std::string pipeName = std::string(channel.folder) + "/" + kPipeName;
    std::string variables = kVariable + pipeName;
    // This zero and the one c_str() adds end the variable and then the list.
    variables.push_back('\0');
    // The wait is requested last, so WM_RUNREPORT is asked for only once the pipe and environment
    // exist.
    if (DosCreateNamedPipe(pipeName.c_str(), &channel.pipe) != NO_ERROR
        || DosBuildEnvironment(variables.c_str(), &channel.environment) != NO_ERROR
        || DosWaitReadAsync(channel.pipe, client, WM_RUNREPORT) != NO_ERROR) {
        DropChannel();
        return;
    }
    // Copied now because the editor may hold another document when the report arrives.
    channel.runFile = fileName;
    channel.displayName = DocumentDisplayName();
    startData.Environment = static_cast<PBYTE>(channel.environment);
}

void RunReportStarted(bool started)
{
    startData.Environment = nullptr;
    if (channel.environment != nullptr) DosFreeMem(channel.environment);
    channel.environment = nullptr;
    if (!started) DropChannel();
}

void TakeRunReport(HWND client, HFILE handle)
{
    // A message for a channel dropped since then may still be queued.
    if (handle != channel.pipe || channel.pipe == HFILE_NEW) return;
    const std::string report = ReadReport(channel.pipe);
    const std::size_t newline = report.find('\n');
    PendingReport arrived;
    arrived.runFile = channel.runFile;
    arrived.displayName = channel.displayName;
    // The first line goes in as the second argument and the rest as the first: "a\nb" passes "b",
    // then "a". Without a newline there are no errors.
    if (newline != std::string::npos)
        arrived.errors = ParseRexxErrors(std::string_view(report).substr(newline + 1), std::string_view(report).substr(0, newline));
    DropChannel();
    if (arrived.errors.empty()) return;
    pending = std::move(arrived);
    pending.waiting = true;
    ShowPendingRunReport(client);
}

void ShowPendingRunReport(HWND client)
{
    // A dialog or message box still open holds the main window; the report
    // waits until it has gone, so that it never comes between a question
    // and its answer.
    if (!pending.waiting || !WinIsWindowEnabled(hwndFrame) || currentDialog != nullptr) return;
    ShowReport(client);
}

void CloseRunReport()
{
    DropChannel();
}
