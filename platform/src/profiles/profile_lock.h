// The advisory lock that writers of one profile take while they replace it.
//
// The lock is flock() on a separate, never removed file beside the profile
// (".NAME.lock"): the profile itself is replaced by rename at every write, so a
// lock on its inode would not exclude the next writer. The kernel drops the
// lock when its holder exits, so only a live process that hangs can keep it;
// waiting is therefore bounded, and the caller decides what to do without it.
#pragma once

#include <chrono>
#include <string>

namespace pm {

constexpr std::chrono::milliseconds kProfileLockWaitLimit{300};

std::string ProfileLockPath(const std::string& target);

class ProfileLock {
public:
    ProfileLock(const std::string& lockPath, std::chrono::milliseconds waitLimit);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool Held() const { return held_; }
    // Another process held the lock for the whole wait.
    bool TimedOut() const { return timedOut_; }

private:
    void Wait(std::chrono::milliseconds waitLimit);

    int descriptor_ = -1;
    bool held_ = false;
    bool timedOut_ = false;
};

} // namespace pm
