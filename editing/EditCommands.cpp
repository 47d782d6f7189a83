/*
 * Turns menu commands into messages to the edit control. A template command is first mapped to one
 * or more string ids, and each string is then loaded and inserted at the selection. Undo also
 * brings the stored colours back in step with the control.
 */
#include "editing/EditCommands.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/win.h"

#include <cstring>

// The text of the template being inserted; it stays until the next one.
char templateBuffer[256] = "";

namespace {

// Runs of consecutive commands that insert consecutive strings.
struct TemplateRange {
    // Both ends are inclusive; a range of one command has the same first and last.
    USHORT firstCommand;
    USHORT lastCommand;
    ULONG firstString;
};

// Command and string ids must run in the same order within a range: a command added in the middle
// needs its string at the same offset, or the later commands insert the wrong text.
constexpr TemplateRange templateRanges[] = {
    {CMD_IF_THEN_ELSE, CMD_PROCEDURE, STR_IF_THEN_ELSE},
    {CMD_PARSE_ARG, CMD_PARSE_UPPER_PULL, STR_PARSE_ARG},
    {CMD_SIGNAL_ON_ERROR, CMD_SIGNAL_ON_NOTREADY, STR_SIGNAL_ON_ERROR},
    {CMD_SIGNAL_OFF_ERROR, CMD_SIGNAL_OFF_NOTREADY, STR_SIGNAL_OFF_ERROR},
    {CMD_TRACE_ALL, CMD_TRACE_RESULTS, STR_TRACE_ALL},
    {CMD_LOAD_REXXUTIL, CMD_SYSGETEA, STR_LOAD_REXXUTIL},
    {CMD_SYSPUTEA, CMD_SYSPUTEA, STR_SYSPUTEA},
    {CMD_SYSMKDIR, CMD_SYSGETKEY, STR_SYSMKDIR},
    {CMD_SYSINI_SET, CMD_SYSINI_DELETE, STR_SYSINI_SET},
};

// The upper 16 bits of the undo state are compared with the message numbers of the two colour
// changes.
bool IsColorStep(ULONG undoState)
{
    const USHORT message = HIUSHORT(undoState);
    return message == MLM_SETTEXTCOLOR || message == MLM_SETBACKCOLOR;
}

}  // namespace

void UndoEdit()
{
    if (!WinSendMsg(hwndEdit, MLM_UNDO, nullptr, nullptr)) {
        WinLoadMessage(hab, 0, MSG_UNDO_FAILED, sizeof messageBuffer, messageBuffer);
        ShowMessageBox(hwndEdit, messageBuffer, "", MB_OK | MB_ICONHAND, 1);
    }
    // Asked after the undo, and also after a refused one; zero means there is no step to look at.
    const ULONG undoState = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYUNDO, nullptr, nullptr));
    if (undoState == 0) return;
    if (IsColorStep(undoState)) {
        foreColor = static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTCOLOR, nullptr, nullptr)));
        backColor = static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYBACKCOLOR, nullptr, nullptr)));
        WinInvalidateRect(hwndEdit, nullptr, TRUE);
    }
}

void ClipboardCommand(USHORT command)
{
    ULONG message = 0;
    switch (command) {
    case CMD_CUT: message = MLM_CUT; break;
    case CMD_COPY: message = MLM_COPY; break;
    case CMD_PASTE: message = MLM_PASTE; break;
    case CMD_CLEAR: message = MLM_CLEAR; break;
    default: return;
    }
    WinSendMsg(hwndEdit, message, nullptr, nullptr);
}

void InsertTemplate(ULONG stringId)
{
    // A length of zero counts as a failed load, so an empty string is reported too.
    if (WinLoadString(hab, 0, stringId, sizeof messageBuffer, messageBuffer) == 0) {
        ShowTableMessage(hwndClient, MSG_CANNOT_LOAD_STRING);
        return;
    }
    std::strcpy(templateBuffer, messageBuffer);
    // The edit control makes each CR a line break of the document's own kind.
    if (!WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(templateBuffer), nullptr))
        ShowTableMessage(hwndClient, MSG_CANNOT_LOAD_STRING);
}

// Fills only the first count entries of strings; when it returns false, neither strings nor count
// is touched.
bool TemplateStringsOf(USHORT command, ULONG (&strings)[3], int& count)
{
    if (command == CMD_COMMENT_BLOCK) {
        strings[0] = STR_COMMENT_TOP;
        strings[1] = STR_COMMENT_MIDDLE;
        strings[2] = STR_COMMENT_BOTTOM;
        count = 3;
        return true;
    }
    for (const TemplateRange& range : templateRanges) {
        if (command >= range.firstCommand && command <= range.lastCommand) {
            // The command's offset in its range picks the string: the third command has offset 2
            // and gets firstString + 2.
            strings[0] = range.firstString + (command - range.firstCommand);
            count = 1;
            return true;
        }
    }
    return false;
}

// True means that the command was a template, not that its text went in; InsertTemplate reports
// its own failures.
bool InsertTemplateCommand(USHORT command)
{
    ULONG strings[3];
    int count = 0;
    if (!TemplateStringsOf(command, strings, count)) return false;
    // Each line of the comment block is tried on its own.
    for (int i = 0; i < count; ++i) InsertTemplate(strings[i]);
    return true;
}
