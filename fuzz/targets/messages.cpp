// Online messages: any bytes decode without fault, and a message that
// decodes encodes to bytes that decode to the same message.
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<morvane::Message> message = morvane::decodeMessage(std::span(data, size));
    if (!message) return 0;
    const std::optional<morvane::Message> reread = morvane::decodeMessage(morvane::encodeMessage(*message));
    if (!reread || *reread != *message) __builtin_trap();
    return 0;
}
