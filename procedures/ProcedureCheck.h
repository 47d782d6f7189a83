// Checking a procedure without running any of it: Regina's tokeniser reads
// it and writes its tokenised image, or reports the errors that keep it from
// running. The procedure is checked as a copy in a private folder, which
// only this user can reach and which goes with the check.
#pragma once

#include "procedures/RexxErrors.h"

#include "pm/dosprivate.h"

#include <string>
#include <vector>

class CheckFolder {
public:
    CheckFolder();
    ~CheckFolder();
    CheckFolder(const CheckFolder&) = delete;
    CheckFolder& operator=(const CheckFolder&) = delete;

    // False when no private folder could be made.
    bool Ready() const { return folder[0] != '\0'; }
    std::string PathOf(PCSZ name) const;

private:
    char folder[256] = "";
};

// Writes a new private file through writer(handle); false when it could not
// be made or writer failed.
template <typename Writer>
bool WritePrivateFile(const std::string& path, Writer writer)
{
    HFILE file;
    if (DosCreatePrivateFile(path.c_str(), &file) != NO_ERROR) return false;
    const bool written = writer(file);
    return DosClose(file) == NO_ERROR && written;
}

// Tokenises source into image with Regina's tokeniser (regina -c), which runs
// nothing of it; errors receives what Regina reported, empty when the image
// was written. False when Regina could not be started at all.
bool TokeniseProcedure(const std::string& source, const std::string& image, std::vector<RexxError>& errors);

// Copies a file whole; false on any failure.
bool CopyFileBytes(PCSZ from, HFILE to);
