#include "editing/SearchCommands.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"

#include <cstring>
#include <string>

char replaceText[40] = "";

namespace {

constexpr USHORT notFoundStyle = MB_OK | MB_ICONHAND | MB_MOVEABLE;
constexpr USHORT questionStyle = MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE;

ULONG SelectingStyle() { return MLFSEARCH_SELECTMATCH | (caseSensitive ? MLFSEARCH_CASESENSITIVE : 0); }
ULONG ChangingStyle() { return MLFSEARCH_CHANGEALL | (caseSensitive ? MLFSEARCH_CASESENSITIVE : 0); }

bool Search()
{
    return WinSendMsg(hwndEdit, MLM_SEARCH, MPFROMLONG(searchStyle), MPFROMP(&searchData)) != nullptr;
}

IPT TextLength()
{
    return static_cast<IPT>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)));
}

// Entire scope searches the whole text: from its start forward, from its
// end backward.
void FillSearchData(bool change)
{
    searchData.cb = 28;
    searchData.pchFind = searchText;
    searchData.pchReplace = change ? replaceText : nullptr;
    searchData.cchFind = change ? static_cast<SHORT>(std::strlen(searchText)) : 0;
    searchData.cchReplace = change ? static_cast<SHORT>(std::strlen(replaceText)) : 0;
    if (searchFromCursor)
        searchData.iptStart = -1;
    else
        searchData.iptStart = searchForward ? 0 : TextLength();
    searchData.iptStop = searchForward ? -1 : 0;
}

void ShowNotFound(PCSZ title)
{
    WinLoadMessage(hab, 0, MSG_NOT_FOUND, sizeof messageBuffer, messageBuffer);
    FormatSearchMessage(messageBuffer);
    ShowMessageBox(hwndEdit, searchMessage, title, notFoundStyle, 0);
}

ULONG AskReplace()
{
    WinLoadString(hab, 0, STR_REPLACE_QUESTION, sizeof messageBuffer, messageBuffer);
    FormatSearchMessage(messageBuffer);
    return ShowMessageBox(hwndEdit, searchMessage, "Replace", questionStyle, 0);
}

// The changing search of one match: its stretch ends where the match ends,
// so a match that follows at once stays as it is.
// False when the edit control refused the replacement (a character the
// document's code page cannot hold), which it has told the user about.
bool ChangeFoundMatch()
{
    searchData.iptStop = searchData.iptStart + searchData.cchFound;
    searchStyle = ChangingStyle();
    return Search();
}

// Change All with the question: one question for each match, in the chosen
// direction, until no match is left. Each search starts behind the match
// before it, or behind its replacement, so a replacement that holds the
// search text is never asked about and the loop ends. A question closed
// without an answer ends the loop.
void ChangeAllWithQuestions()
{
    const bool backward = searchForward == 0;
    for (;;) {
        searchStyle = SelectingStyle();
        if (!Search()) return;
        const IPT matchStart = searchData.iptStart;
        const IPT matchEnd = matchStart + searchData.cchFound;
        const ULONG answer = AskReplace();
        IPT next = backward ? matchStart : matchEnd;
        if (answer == MBID_YES) {
            // Asking again about the match a refused replacement left would
            // never end.
            if (!ChangeFoundMatch()) return;
            // The changing search leaves iptStart behind the replacement.
            if (!backward) next = searchData.iptStart;
        } else if (answer != MBID_NO) {
            searchStyle = SelectingStyle();
            return;
        }
        searchData.iptStart = next;
        searchData.iptStop = backward ? 0 : -1;
    }
}

// Cuts text at `limit` bytes, and further back to the start of a character.
std::size_t FittingLength(const char* text, std::size_t length, std::size_t limit)
{
    if (length <= limit) return length;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

bool TakeSearchText(const char* selection)
{
    const std::size_t line = std::strcspn(selection, "\r\n");
    const std::size_t length = FittingLength(selection, line, sizeof searchText - 1);
    if (length == 0) return false;
    std::memcpy(searchText, selection, length);
    searchText[length] = '\0';
    return true;
}

void FormatSearchMessage(const char* pattern)
{
    const char* mark = std::strstr(pattern, "%s");
    std::string text = mark ? std::string(pattern, mark) + searchText + (mark + 2) : std::string(pattern);
    const std::size_t length = FittingLength(text.c_str(), text.size(), sizeof searchMessage - 1);
    std::memcpy(searchMessage, text.data(), length);
    searchMessage[length] = '\0';
}

void FindText()
{
    FillSearchData(false);
    searchStyle = SelectingStyle();
    if (Search()) {
        searchAgainEnabled = 1;
        return;
    }
    searchAgainEnabled = 0;
    ShowNotFound("Search");
}

void ChangeText()
{
    searchAgainEnabled = 0;
    FillSearchData(true);
    if (!changeAll) {
        searchStyle = SelectingStyle();
        if (!Search()) {
            ShowNotFound("Replace");
            return;
        }
        if (!promptOnReplace || AskReplace() == MBID_YES) ChangeFoundMatch();
        return;
    }
    if (!promptOnReplace) {
        searchStyle = ChangingStyle();
        Search();
        return;
    }
    ChangeAllWithQuestions();
}

// Only a successful Find is repeated, and only as a selecting search:
// Search Again never changes text.
void SearchAgain()
{
    if (searchAgainEnabled == 0) return;
    searchStyle = (searchStyle & MLFSEARCH_CASESENSITIVE) | MLFSEARCH_SELECTMATCH;
    searchData.iptStart = -1;
    if (!Search()) ShowNotFound("Search");
}
