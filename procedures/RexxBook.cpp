#include "procedures/RexxBook.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include <cstring>

namespace {

constexpr char kBookName[] = "rexx";

// The viewer's parameters are "rexx" and the keyword in 80 bytes.
constexpr std::size_t kParameterSize = 80;
constexpr std::size_t kKeywordRoom = kParameterSize - 1 - (sizeof kBookName - 1);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// messageBuffer = " " + the selection. Line ends and tabs become blanks, so a
// selection over several lines reaches the viewer as words. A selection too
// long for the viewer's parameters is shortened to its first word, and a
// first word too long even for that is cut.
void ComposeKeyword(const char* selection)
{
    std::size_t used = 0;
    messageBuffer[used++] = ' ';
    for (const char* c = selection; *c != '\0' && used + 1 < sizeof messageBuffer; ++c)
        messageBuffer[used++] = IsBlank(*c) ? ' ' : *c;
    messageBuffer[used] = '\0';
    if (used <= kKeywordRoom) return;

    const char* word = selection;
    while (IsBlank(*word)) ++word;
    used = 1;
    for (; *word != '\0' && !IsBlank(*word) && used < kKeywordRoom; ++word)
        messageBuffer[used++] = *word;
    messageBuffer[used] = '\0';
}

}  // namespace

void OpenRexxBook(const char* keyword)
{
    char programName[20] = "view.exe";
    char parameterText[kParameterSize];
    std::strcpy(parameterText, kBookName);
    std::strncat(parameterText, keyword, sizeof parameterText - 1 - std::strlen(parameterText));

    startData.Related = SSF_RELATED_CHILD;
    startData.FgBg = SSF_FGBG_BACK;
    startData.TraceOpt = SSF_TRACEOPT_NONE;
    startData.PgmTitle = nullptr;
    startData.PgmName = programName;
    startData.PgmInputs = reinterpret_cast<PBYTE>(parameterText);
    startData.InheritOpt = SSF_INHERTOPT_PARENT;
    startData.SessionType = SSF_TYPE_DEFAULT;
    startData.PgmControl = keyword[0] != '\0' ? SSF_CONTROL_VISIBLE : SSF_CONTROL_MAXIMIZE;

    PID processId = 0;
    if (DosStartSession(&startData, &viewSessionId, &processId) != 0) ShowTableMessage(hwndClient, MSG_VIEW_LOAD_FAILED);
    // The record outlives this call; the locals it points to do not.
    startData.PgmName = nullptr;
    startData.PgmInputs = nullptr;
}

void LookUpSelectedKeyword()
{
    WinSendMsg(hwndEdit, MLM_QUERYSELTEXT, MPFROMP(textBuffer), nullptr);
    ComposeKeyword(textBuffer);
    if (std::strlen(messageBuffer) > 1) OpenRexxBook(messageBuffer);
}
