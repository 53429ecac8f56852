// Reading an impairment from the command line, and drawing each datagram's fate on a bad line.
#include "platform/NetImpairment.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace morvane {

namespace {

constexpr int kMaxDelayMs = 5000;
constexpr int kMaxPercent = 100;

// Only the whole text, as a decimal number in 0..high, is accepted.
std::optional<int> numberIn(std::string_view text, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<NetImpairment> parseNetImpairment(const std::string& text) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    // Exactly two colons: "100:20:5" gives a delay of 100 ms, jitter of 20 ms and loss of 5%. A
    // missing or fourth field is refused.
    if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) return std::nullopt;
    const std::string_view all = text;
    const std::optional<int> delay = numberIn(all.substr(0, first), kMaxDelayMs);
    const std::optional<int> jitter = numberIn(all.substr(first + 1, second - first - 1), kMaxDelayMs);
    const std::optional<int> loss = numberIn(all.substr(second + 1), kMaxPercent);
    if (!delay || !jitter || !loss) return std::nullopt;
    // The text has no field for duplication, so it stays 0.
    return NetImpairment{*delay, *jitter, *loss, 0};
}

ImpairmentSchedule::ImpairmentSchedule(const NetImpairment& impairment, std::uint64_t seed)
    : impairment_(impairment), random_(seed) {}

std::uint64_t ImpairmentSchedule::delayed(std::uint64_t nowMs) {
    // Modulo jitter+1 draws 0..jitter: with delay 100 and jitter 20, the packet arrives 100 to 120
    // ms after nowMs. No draw is taken when jitter is 0.
    const int jitter = impairment_.jitterMs > 0 ? static_cast<int>(draw() % (impairment_.jitterMs + 1)) : 0;
    return nowMs + static_cast<std::uint64_t>(impairment_.delayMs + jitter);
}

ImpairmentSchedule::Arrival ImpairmentSchedule::arrival(std::uint64_t nowMs, NetChannel channel) {
    if (channel == NetChannel::Control) {
        std::uint64_t at = delayed(nowMs);
        // Each lost try waits a round trip for the resend.
        while (percentRoll() < impairment_.lossPercent && impairment_.lossPercent < kMaxPercent)
            at += 2 * static_cast<std::uint64_t>(impairment_.delayMs) + 1;
        // A reliable packet never lands before the one sent ahead of it: if the first arrives at
        // 120 and the next would arrive at 105, the next is held to 120.
        lastReliableMs_ = std::max(lastReliableMs_, at);
        return {1, lastReliableMs_, 0};
    }
    return datagram(nowMs);
}

ImpairmentSchedule::Arrival ImpairmentSchedule::datagram(std::uint64_t nowMs) {
    if (percentRoll() < impairment_.lossPercent) return {};
    const std::uint64_t first = delayed(nowMs);
    // The copy's delay is drawn on its own, so it may land before the first.
    if (percentRoll() < impairment_.duplicatePercent) return {2, first, delayed(nowMs)};
    return {1, first, 0};
}

}  // namespace morvane
