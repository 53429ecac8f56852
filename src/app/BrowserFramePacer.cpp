/*
 * Steps at most once per call: only when now is no more than kEarliness before the next due time.
 */
#include "app/BrowserFramePacer.h"

namespace morvane {

bool BrowserFramePacer::stepDue(std::int64_t nowNanos) {
    if (started_ && nowNanos + kEarliness < due(steps_)) return false;
    // A first call, or one more than kStall past due, restarts the schedule at now rather than
    // stepping through the missed due times.
    if (!started_ || nowNanos - due(steps_) > kStall) {
        started_ = true;
        start_ = nowNanos;
        steps_ = 0;
    }
    ++steps_;
    return true;
}

}  // namespace morvane
