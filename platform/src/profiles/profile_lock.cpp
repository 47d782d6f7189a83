#include "profiles/profile_lock.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace pm {

namespace {

// Writers hold the lock only for a read, a compare and a rename, so a short
// poll finds it free soon after it is released.
constexpr long kPollNanoseconds = 1'000'000;

} // namespace

std::string ProfileLockPath(const std::string& target)
{
    std::size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return "." + target + ".lock";
    return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".lock";
}

ProfileLock::ProfileLock(const std::string& lockPath, std::chrono::milliseconds waitLimit)
{
    // Read access is enough for flock, and lets a lock file that another user
    // created (root running the editor once) still be used.
    descriptor_ = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (descriptor_ < 0) {
        qWarning("profile: cannot open lock %s: %s", lockPath.c_str(), std::strerror(errno));
        return;
    }
    Wait(waitLimit);
    if (timedOut_ && waitLimit.count() > 0)
        qWarning("profile: %s stayed locked for %lld ms; writing without the lock", lockPath.c_str(),
                 static_cast<long long>(waitLimit.count()));
}

void ProfileLock::Wait(std::chrono::milliseconds waitLimit)
{
    auto deadline = std::chrono::steady_clock::now() + waitLimit;
    for (;;) {
        if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            qWarning("profile: cannot lock: %s", std::strerror(errno));
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut_ = true;
            return;
        }
        timespec pause{0, kPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

ProfileLock::~ProfileLock()
{
    // Closing the descriptor releases the lock.
    if (descriptor_ >= 0)
        close(descriptor_);
}

} // namespace pm
