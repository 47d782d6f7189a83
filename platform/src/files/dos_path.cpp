// Full path names, formed the way the file system would form them.
#include "pm/dos.h"

#include <cerrno>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The answer comes from the text of the name, and the current folder is needed just for a relative
// one. Both kinds of slash are accepted, and the result uses '/'.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf)
{
    if (ulInfoLevel != FIL_QUERYFULLNAME) return ERROR_INVALID_PARAMETER;
    if (!pszPathName || !*pszPathName || !pInfoBuf) return ERROR_INVALID_NAME;
    std::string path(pszPathName);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return ERROR_PATH_NOT_FOUND;
        // In the root folder this gives "//name"; the empty part between the slashes is skipped
        // below.
        path = std::string(cwd) + "/" + path;
    }
    // Lexical normalisation, as the file system forms a full name: the file
    // need not exist and links are not followed.
    std::vector<std::string> parts;
    // "/a/./b/../c/" leaves the parts a and c, so the result is "/a/c". A trailing slash gives one
    // last empty part, which is skipped.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing to go up from, so "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    if (full.empty()) full = "/";
    // The 1 is for the closing null. On overflow the buffer stays untouched.
    if (full.size() + 1 > cbInfoBuf) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pInfoBuf, full.c_str(), full.size() + 1);
    return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir)
{
    if (!pszDir || !*pszDir) return ERROR_INVALID_NAME;
    std::string path(pszDir);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (chdir(path.c_str()) == 0) return NO_ERROR;
    switch (errno) {
    case EACCES: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_PATH_NOT_FOUND;
    }
}

// Calling with a null pBuf asks for the size: *pcbBuf then receives the bytes needed, closing null
// included. On success it keeps the caller's value.
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf)
{
    if (disknum != 0 || !pcbBuf) return ERROR_INVALID_PARAMETER;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return ERROR_PATH_NOT_FOUND;
    const ULONG needed = static_cast<ULONG>(std::strlen(cwd) + 1);
    if (!pBuf || *pcbBuf < needed) {
        *pcbBuf = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pBuf, cwd, needed);
    return NO_ERROR;
}
