// seeds: fuzz/seeds/normal-record.rpl fuzz/seeds/online-match.rpl
// Replay files: any bytes decode without fault, and a replay that decodes
// encodes to bytes that decode to the same replay.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvane::ReplayError error{};
    const std::optional<morvane::Replay> replay =
        morvane::decodeReplay(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!replay) return 0;
    morvane::ReplayError again{};
    const std::optional<morvane::Replay> reread = morvane::decodeReplay(morvane::encodeReplay(*replay), again);
    if (!reread || *reread != *replay) __builtin_trap();
    return 0;
}
