/*
 * Goes through the interrupted saves found for iniDirectory and settles them one at a time. Each
 * is put to the user as a yes/no question naming the file and the time its save started, and the
 * answer is handed on before the next question is asked.
 */
#include "editing/InterruptedSaves.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/interrupted_save.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Few saves are ever cut short at once; more wait for the next start.
constexpr ULONG kMostOffered = 8;

// Gives an empty string when the time cannot be converted, so the question can still be shown.
std::string LocalTime(ULONG seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local {};
    char text[64] = "";
    if (localtime_r(&when, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The message with its two texts put in; paths may be far longer than the
// message buffer.
std::string Format(ULONG message, const std::string& first, const std::string& second)
{
    // The loaded pattern must take its texts as two %s, first before second; the compiler cannot
    // check this.
    char pattern[256] = "";
    WinLoadMessage(hab, 0, message, sizeof pattern, pattern);
    const int length = std::snprintf(nullptr, 0, pattern, first.c_str(), second.c_str());
    if (length <= 0) return pattern;
    // The first pass only measured. A result of 300 bytes needs 301 here for the closing zero,
    // which the resize below drops again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, first.c_str(), second.c_str());
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

void OfferInterruptedSaves(HWND owner)
{
    auto saves = std::make_unique<INTERRUPTEDSAVE[]>(kMostOffered);
    const ULONG count = DosQueryInterruptedSaves(iniDirectory, saves.get(), kMostOffered);
    for (ULONG index = 0; index < count; ++index) {
        const INTERRUPTEDSAVE& save = saves[index];
        const std::string question = Format(MSG_OFFER_INTERRUPTED_SAVE, save.szFile, LocalTime(save.ulStarted));
        const BOOL restore =
            ShowMessageBox(owner, question.c_str(), "Quillet", MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE, 0) == MBID_YES;
        char keptIn[4096];
        // The note has to name a path, so a failure is shown only when keptIn holds one.
        if (DosSettleInterruptedSave(&save, restore, keptIn, sizeof keptIn) != NO_ERROR && keptIn[0] != '\0') {
            const std::string note = Format(MSG_OLD_TEXT_KEPT_IN, save.szFile, keptIn);
            ShowMessageBox(owner, note.c_str(), "Quillet", MB_OK | MB_WARNING | MB_MOVEABLE, beepEnabled);
        }
    }
}
