#include "app/RunReport.h"

#include <cinttypes>
#include <cstdlib>

namespace morvane {

bool RunReport::requested() {
    const char* value = std::getenv("MORVANE_RUN_REPORT");
    return value != nullptr && *value != '\0' && *value != '0';
}

void RunReport::stepDone(std::int64_t nowNanos, bool shown) {
    if (shown) ++shown_;
    if (steps_ == 0) firstFrameAt_ = nowNanos;
    if (steps_ == kSettlingSteps) rateFrom_ = nowNanos;
    lastStepAt_ = nowNanos;
    ++steps_;
}

// The rate counts the intervals between presented frames from the first
// second on: neither start-up nor the first frames catching up with the
// schedule after the slow first present bend it.
void RunReport::print(std::FILE* out) const {
    const bool settled = steps_ > kSettlingSteps + 1;
    const double seconds = settled ? static_cast<double>(lastStepAt_ - rateFrom_) / 1e9 : 0.0;
    const double rate = seconds > 0 ? static_cast<double>(steps_ - 1 - kSettlingSteps) / seconds : 0.0;
    std::fprintf(out,
                 "morvane-run-report first_frame_ns=%" PRId64 " steps=%" PRId64
                 " seconds=%.3f steps_per_second=%.3f shown=%" PRId64 "\n",
                 firstFrameAt_, steps_, seconds, rate, shown_);
}

}  // namespace morvane
