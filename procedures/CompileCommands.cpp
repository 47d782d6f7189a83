/*
 * Both commands follow one path: a private CheckFolder is made, the procedure is written into it
 * as a copy, the tokeniser runs on that copy, and the result goes to a modal dialog. They differ
 * in the source of the copy, which is the editor's text for Compile and the file on disk for
 * Build. Build goes on, when no error was found, to copy the finished image out of the folder to
 * its place beside the procedure. The folder object lives until the command returns, so its paths
 * hold while the dialog is open and go with it afterwards.
 */
#include "procedures/CompileCommands.h"

#include "editing/FileCommands.h"
#include "framework/MessageBoxes.h"
#include "procedures/ProcedureCheck.h"
#include "procedures/TCompileDlg.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char kImageExtension[] = ".rxi";

std::string LoadText(USHORT id)
{
    char text[256] = "";
    WinLoadString(hab, 0, id, sizeof text, text);
    return text;
}

// The loaded string is itself the printf format, so its placeholders must match the arguments
// here: STR_SOME_ERRORS takes the count and then the name, while the others take the name alone
// and ignore count.
std::string Format(USHORT id, const std::string& name, unsigned long count = 0)
{
    char text[512];
    const std::string format = LoadText(id);
    if (id == STR_SOME_ERRORS)
        std::snprintf(text, sizeof text, format.c_str(), count, name.c_str());
    else
        std::snprintf(text, sizeof text, format.c_str(), name.c_str());
    return text;
}

std::string Summary(std::size_t errors, const std::string& name)
{
    if (errors == 0) return Format(STR_NO_ERRORS, name);
    if (errors == 1) return Format(STR_ONE_ERROR, name);
    return Format(STR_SOME_ERRORS, name, static_cast<unsigned long>(errors));
}

void ShowCheckDialog(HWND client, USHORT titleId, const std::string& summary, const std::vector<RexxError>& errors,
                     std::vector<std::string> extraLines, USHORT helpPanel)
{
    std::vector<std::string> lines;
    std::vector<ULONG> targets;
    for (const RexxError& error : errors) {
        lines.push_back(DescribeRexxError(error));
        // Each target belongs to the line at the same index. An error in another file gets 0,
        // because its line number means nothing in this document.
        targets.push_back(error.file.empty() ? error.line : 0);
    }
    for (std::string& line : extraLines) {
        lines.push_back(std::move(line));
        targets.push_back(0);
    }
    TCompileDlg dialog(HWND_DESKTOP, client, 0, DLG_COMPILE, "");
    dialog.SetContents(LoadText(titleId), summary, std::move(lines), std::move(targets), helpPanel);
    dialog.RunModal();
}

// The editor's text, in the document's own bytes. Writing it out is no save:
// the document leaves the changed mark as it was.
bool WriteEditorText(HFILE file)
{
    return WriteDocument(file) != FALSE;
}

bool FileExists(const std::string& path)
{
    HFILE file;
    ULONG action;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    DosClose(file);
    return true;
}

// The image replaces an older one only once it is whole.
bool WriteImage(HWND client, const std::string& from, const std::string& to)
{
    HFILE file;
    ULONG action;
    if (DosOpen(to.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_REPLACE_ON_CLOSE, nullptr) != NO_ERROR) {
        ShowTableMessage(client, MSG_CANNOT_OPEN_OUTPUT);
        return false;
    }
    const bool copied = CopyFileBytes(from.c_str(), file);
    // Closing is what puts the new file in place of the old one, so the replacement has to be
    // abandoned before DosClose. The test below closes first, so the handle is released even after
    // a failed copy.
    if (!copied) DosAbandonReplacement(file);
    if (DosClose(file) != NO_ERROR || !copied) {
        ShowTableMessage(client, MSG_CANNOT_WRITE);
        return false;
    }
    return true;
}

// A path as a shell takes it: quoted unless it is plain.
std::string ShellWord(const std::string& path)
{
    // An empty path is not plain, so it becomes '' and still counts as one word.
    bool plain = !path.empty();
    for (char c : path)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+');
    if (plain) return path;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the path closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> HowToRun(const std::string& image)
{
    char where[1024];
    char how[1024];
    std::snprintf(where, sizeof where, LoadText(STR_IMAGE_WRITTEN).c_str(), image.c_str());
    std::snprintf(how, sizeof how, LoadText(STR_IMAGE_RUN).c_str(), ShellWord(image).c_str());
    std::vector<std::string> lines {where};
    // One line of the list for each line of the text.
    for (const char* line = how; line != nullptr;) {
        // A newline at the very end yields one more, empty line: "a\n" gives "a" and "".
        const char* end = std::strchr(line, '\n');
        lines.emplace_back(line, end != nullptr ? end : line + std::strlen(line));
        line = end != nullptr ? end + 1 : nullptr;
    }
    return lines;
}

bool ImageWouldReplaceSource(const std::string& image)
{
    BOOL same = FALSE;
    // ImageNameFor never returns the procedure's own path, but two different names can still lead
    // to one file. A failed query counts as the same file, so Build stops.
    return DosQuerySameFile(image.c_str(), fileName, &same) != NO_ERROR || same;
}

}  // namespace

std::string DocumentDisplayName()
{
    if (fileName[0] == '\0') return LoadText(STR_UNTITLED);
    std::string name(fileName);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string ImageNameFor(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // After a slash, a dot starts an extension only if at least one character stands between them.
    // "/p/sum.cmd" has its slash at 2 and its dot at 6 and gives "/p/sum.rxi"; "/p/.profile" and
    // "/p.d/sum" are kept whole and get ".rxi" added.
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? path.substr(0, dot) : path;
    std::string image = base + kImageExtension;
    // A procedure that is itself named ".rxi" keeps its name whole.
    if (image == path) image = path + kImageExtension;
    return image;
}

void CompileCommand(HWND client)
{
    CheckFolder folder;
    const std::string source = folder.PathOf("procedure.cmd");
    std::vector<RexxError> errors;
    // Ready must be tested first: without a folder, PathOf gives "/procedure.cmd", a path in the
    // root.
    if (!folder.Ready() || !WritePrivateFile(source, WriteEditorText)) {
        ShowTableMessage(client, MSG_CANNOT_WRITE);
        return;
    }
    if (!TokeniseProcedure(source, folder.PathOf("procedure.rxi"), errors)) {
        ShowTableMessage(client, MSG_CHECK_FAILED);
        return;
    }
    ShowCheckDialog(client, STR_COMPILE_TITLE, Summary(errors.size(), DocumentDisplayName()), errors, {}, HELP_COMPILE);
}

void BuildCommand(HWND client)
{
    if (AskSaveChanges(client) == MBID_CANCEL || fileName[0] == '\0') return;
    CheckFolder folder;
    const std::string source = folder.PathOf("procedure.cmd");
    const std::string checkedImage = folder.PathOf("procedure.rxi");
    // TokeniseProcedure may append a NOP to its source, so it gets a copy and the user's file
    // stays as it is.
    if (!folder.Ready() || !WritePrivateFile(source, [](HFILE file) { return CopyFileBytes(fileName, file); })) {
        ShowTableMessage(client, MSG_CANNOT_READ);
        return;
    }
    std::vector<RexxError> errors;
    if (!TokeniseProcedure(source, checkedImage, errors)) {
        ShowTableMessage(client, MSG_CHECK_FAILED);
        return;
    }
    const std::string name = DocumentDisplayName();
    if (!errors.empty()) {
        ShowCheckDialog(client, STR_BUILD_TITLE, Summary(errors.size(), name), errors, {}, HELP_BUILD);
        return;
    }
    const std::string image = ImageNameFor(fileName);
    // This comes before the overwrite question, so that a Yes there cannot replace the procedure
    // itself.
    if (ImageWouldReplaceSource(image)) {
        ShowTableMessage(client, MSG_IMAGE_IS_SOURCE);
        return;
    }
    if (FileExists(image)) {
        WinLoadMessage(hab, 0, MSG_ASK_OVERWRITE, sizeof messageBuffer, messageBuffer);
        if (ShowMessageBox(client, messageBuffer, "", MB_YESNOCANCEL | MB_ICONQUESTION, 0) != MBID_YES) return;
    }
    // The image already made by the check is copied, not tokenised again. WriteImage has shown its
    // own message when it fails.
    if (!WriteImage(client, checkedImage, image)) return;
    // errors is empty here, so the list holds only the lines from HowToRun.
    ShowCheckDialog(client, STR_BUILD_TITLE, Summary(0, name), errors, HowToRun(image), HELP_BUILD);
}
