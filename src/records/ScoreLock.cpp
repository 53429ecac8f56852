// flock on a file of its own rather than on the tables: the tables are
// replaced by renames, and a lock on a file that a rename has just replaced
// guards nothing. The kernel drops the lock when its process dies, so a
// killed game never leaves the folder locked.
#include "records/ScoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {

namespace {

constexpr mode_t kLockFileMode = 0644;

}  // namespace

ScoreLock::ScoreLock(const std::string& folder) {
    // Read access is enough for flock, so a lock file made read-only still works.
    const int fd = open((folder + "/" + kScoreLockName).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, kLockFileMode);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    int result = 0;
    while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        error_ = errno;
        close(fd);
        return;
    }
    fd_ = fd;
}

ScoreLock::~ScoreLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace morvane
