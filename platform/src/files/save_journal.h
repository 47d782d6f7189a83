// Markers of saves under way, so that a save cut short by a crash or a kill
// can be found and settled at the next start.
//
// A save that writes a file in place leaves a marker in the journal folder
// before it touches the first byte of the file, naming the file and the
// backup of its old contents. A save through a new file marks the new file
// before it gets a hidden name, for the moment until it is moved over the
// target. Each marker is removed once its save has ended either way. The
// process keeps its marker locked while the save runs, so another process
// that looks at the folder leaves a live save alone.
#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pm {

struct SaveMarker {
    enum class Kind { InPlace, NewFile };
    Kind kind = Kind::InPlace;
    std::string target;
    // The backup of the old contents (in place), or the hidden new file.
    std::string leftover;
    // The leftover's identity, so that a file that took its name since is
    // never taken for it.
    dev_t device = 0;
    ino_t inode = 0;
    off_t oldSize = 0;
    mode_t mode = 0;
    std::time_t started = 0;
};

class SaveJournal {
public:
    // Writes the marker into folder and locks it; durable forces it and the
    // folder to the disk. The locked descriptor, or -1 with errno set.
    static int Write(const std::string& folder, const SaveMarker& marker, bool durable, std::string& path);
    // Gives an open marker new contents.
    static bool Rewrite(int descriptor, const SaveMarker& marker);
    // Removes the marker and closes it.
    static void Remove(int& descriptor, std::string& path);

    // Markers in folder that no running save holds.
    static std::vector<std::string> Abandoned(const std::string& folder);
    static bool Read(const std::string& path, SaveMarker& marker);
};

// Tests stop a save at its named steps (to kill the process there).
using SaveStepHook = void (*)(const char* step);
void SetSaveStepHook(SaveStepHook hook);
void SaveStep(const char* step);

} // namespace pm
