// A file system too small for what a test writes, to see what a full disk does.
#pragma once

#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Mounts a file system of 64 KiB at mountPoint in a mount namespace of the
// test process's own, so it goes with the process whatever happens. Empty, or
// why it could not.
inline std::string MountSmallDisk(const std::string& mountPoint)
{
    if (geteuid() != 0) return "mounting a small tmpfs needs root";
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "no mount namespace of our own";
    std::filesystem::create_directories(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) return "cannot mount a tmpfs";
    return "";
}
