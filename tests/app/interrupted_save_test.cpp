// Saves that do not end as they began: a save killed while it wrote a file in
// place is offered at the next start, and a Save As onto a full disk leaves
// nothing behind.
#include "AppFixture.h"

#include "FileContents.h"
#include "SmallDisk.h"

#include "mainwin/TMyWindow.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "files/save_journal.h"

#include "pm/dosfile.h"
#include "pm/interrupted_save.h"
#include "pm/mle.h"
#include "pm/stddlg.h"
#include "pm/testhooks.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

void KillWhenEmptied(const char* step)
{
    if (std::strcmp(step, "emptied") == 0) raise(SIGKILL);
}

// Saves newText over path in a child that is killed once the file is emptied,
// with backups and markers in journal, as the program keeps them.
void SaveKilledWhenEmptied(const std::string& path, const std::string& newText, const std::string& journal)
{
    const pid_t child = fork();
    if (child == 0) {
        DosSetBackupDirectory(journal.c_str());
        pm::SetSaveStepHook(KillWhenEmptied);
        HFILE file = 0;
        ULONG action = 0;
        if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_REPLACE_ON_CLOSE, nullptr) != NO_ERROR)
            _exit(1);
        ULONG written = 0;
        DosWrite(file, newText.data(), static_cast<ULONG>(newText.size()), &written);
        _exit(DosClose(file) == NO_ERROR ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed, status " << status;
}

std::string Question(const std::string& path, ULONG started)
{
    const std::time_t when = static_cast<std::time_t>(started);
    std::tm local {};
    localtime_r(&when, &local);
    char time[64];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    return "Saving " + path + " was cut short (" + time +
           "), and the file may hold only part of the new text. Put the old text back? No keeps the file as it is.";
}

std::vector<std::string> Leftovers(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".bak") || name.ends_with(".save") || name.starts_with(".doc.cmd")) found.push_back(name);
    }
    return found;
}

using InterruptedSaveTest = AppFixture;

// The next start names the file and the time; Yes puts the old text back
// into the file itself (a second name sees it too), No keeps what the save
// left. Either way no backup or marker stays, and the question is not asked
// again.
TEST_F(InterruptedSaveTest, TheNextStartOffersTheOldTextBack)
{
    const std::string path = folder + "/procs/doc.cmd";
    const std::string other = folder + "/procs/other name.cmd";
    fs::create_directories(folder + "/procs");
    const std::string oldText = "say 'the old text'\r\n";
    for (ULONG answer : {MBID_YES, MBID_NO}) {
        SCOPED_TRACE(answer == MBID_YES ? "Yes" : "No");
        fs::remove(other);
        WriteFile(path, oldText);
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        SaveKilledWhenEmptied(path, "say 'the new text'\r\n", folder);
        ASSERT_EQ(ReadFile(path), "") << "killed elsewhere than the test is about";
        INTERRUPTEDSAVE found[2] {};
        ASSERT_EQ(DosQueryInterruptedSaves(folder.c_str(), found, 2), 1u);
        {
            ModalScript script;
            script.onMessageBox().expectTitle("Quillet").expectText(Question(path, found[0].ulStarted))
                .expectStyle(MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE).answer(answer);
            StartProgram();
            EXPECT_TRUE(script.finished());
        }
        EXPECT_EQ(ReadFile(path), answer == MBID_YES ? oldText : "");
        EXPECT_EQ(ReadFile(other), ReadFile(path));
        EXPECT_EQ(Leftovers(folder), std::vector<std::string> {});
        EXPECT_EQ(Leftovers(folder + "/procs"), std::vector<std::string> {});
        StopProgram();
        StartProgram();  // asks nothing: an unscripted question fails the test
        StopProgram();
    }
}

// Save As onto a disk without room: message 9, no file of that name, and
// the document still changed; the names the user tried stay free.
TEST_F(InterruptedSaveTest, SaveAsOntoAFullDiskLeavesNothing)
{
    const std::string disk = folder + "/disk";
    if (const std::string why = MountSmallDisk(disk); !why.empty()) GTEST_SKIP() << why;
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    WriteFile(disk + "/filler", std::string(40000, 'f'));
    StartProgram();
    WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(std::string(60000, 'n').c_str()), nullptr);
    for (const char* name : {"new.cmd", "with \"quotes\" and blanks.cmd"}) {
        ModalScript script;
        script.onDialog(DLG_FILE).expectTitle("Save File").setText(DID_FILENAME_ED, disk + "/" + name).press(DID_OK_PB);
        script.onMessageBox().expectTitle("Quillet").expectText("Cannot write to file.").answer(MBID_OK);
        Command(CMD_SAVE_AS);
        EXPECT_TRUE(script.finished()) << name;
        EXPECT_FALSE(fs::exists(disk + "/" + name)) << name;
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(disk)) entries.push_back(entry.path().filename().string());
        EXPECT_EQ(entries, std::vector<std::string> {"filler"}) << name;
        EXPECT_NE(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)), 0) << name;
    }
}

}  // namespace
