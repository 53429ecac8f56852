// The lock that two copies of the game take before they touch the score
// tables of one folder, so that each save sees the records the other saved.
#pragma once

#include <string>

namespace morvane {

inline constexpr const char* kScoreLockName = "score.lock";

class ScoreLock {
public:
    // Waits until no other process holds the folder's lock, creating the lock
    // file when it is missing.
    explicit ScoreLock(const std::string& folder);
    ~ScoreLock();
    ScoreLock(const ScoreLock&) = delete;
    ScoreLock& operator=(const ScoreLock&) = delete;

    // False when the lock file could not be opened or locked; `error` says why.
    bool held() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace morvane
