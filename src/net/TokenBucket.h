// A rate limit as a token bucket: `burst` tokens at most, refilled at
// `perMinute`, one taken per message. Counted in whole sixty-thousandths of
// a token (a rate per minute gains a whole number of them each millisecond),
// so the same times give the same answers on every machine.
#pragma once

#include <algorithm>
#include <cstdint>

namespace morvane {

struct RateLimit {
    std::uint32_t perMinute = 0;
    std::uint32_t burst = 0;
};

inline constexpr RateLimit perSecond(std::uint32_t count, std::uint32_t burst) { return {count * 60, burst}; }

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(RateLimit limit, std::uint64_t nowMs) : limit_(limit), units_(capacity()), lastMs_(nowMs) {}

    // Takes a token if one is there; false when the bucket is empty.
    [[nodiscard]] bool take(std::uint64_t nowMs) {
        refill(nowMs);
        if (units_ < kUnitsPerToken) return false;
        units_ -= kUnitsPerToken;
        return true;
    }

    // Back to its burst, as if nothing had been taken for long.
    bool full(std::uint64_t nowMs) const { return unitsAt(nowMs) == capacity(); }

private:
    static constexpr std::uint64_t kUnitsPerToken = 60000;  // milliseconds in a minute

    std::uint64_t capacity() const { return std::uint64_t{limit_.burst} * kUnitsPerToken; }

    std::uint64_t unitsAt(std::uint64_t nowMs) const {
        if (nowMs <= lastMs_) return units_;
        return std::min(units_ + (nowMs - lastMs_) * limit_.perMinute, capacity());
    }
    void refill(std::uint64_t nowMs) {
        units_ = unitsAt(nowMs);
        lastMs_ = std::max(lastMs_, nowMs);
    }

    RateLimit limit_;
    std::uint64_t units_ = 0;
    std::uint64_t lastMs_ = 0;
};

}  // namespace morvane
