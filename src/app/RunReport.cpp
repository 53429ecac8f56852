#include "app/RunReport.h"

#include <cinttypes>
#include <cstdlib>

namespace morvane {

bool RunReport::requested() {
    const char* value = std::getenv("MORVANE_RUN_REPORT");
    return value != nullptr && *value != '\0' && *value != '0';
}

void RunReport::stepDone(std::int64_t nowNanos) {
    if (steps_ == 0) firstStepAt_ = nowNanos;
    lastStepAt_ = nowNanos;
    ++steps_;
}

// The rate counts the intervals between presented frames, so the time before
// the first frame (start-up) does not dilute it.
void RunReport::print(std::FILE* out) const {
    const double seconds = static_cast<double>(lastStepAt_ - firstStepAt_) / 1e9;
    const double rate = seconds > 0 ? static_cast<double>(steps_ - 1) / seconds : 0.0;
    std::fprintf(out,
                 "morvane-run-report first_frame_ns=%" PRId64 " steps=%" PRId64 " seconds=%.3f steps_per_second=%.3f\n",
                 firstStepAt_, steps_, seconds, rate);
}

}  // namespace morvane
