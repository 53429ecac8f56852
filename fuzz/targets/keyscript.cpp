// seeds: tools/sim/scripts/*.keys
// options: -max_len=4096
// Key scripts: any text parses without fault, and an accepted script holds
// only events the runner can apply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvane::ScriptError error;
    const std::optional<morvane::KeyScript> script =
        morvane::parseKeyScript(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) return 0;
    for (const morvane::KeyEvent& event : script->events)
        if (event.frame < 1 || event.pad < -1 || event.pad >= morvane::kMaxPads ||
            event.padButton < morvane::kPadStart || event.padButton > 31)
            __builtin_trap();
    return 0;
}
