// seeds: data/setting.ini
// setting.ini: any text reads without fault, and writing a key keeps every
// other line of the file as it was and reads back as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Settings.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

// The write changed the file in one place only: past the lines the two texts
// share at their start and at their end, at most one old line is left (the
// key's, or the last line that gained the end it lacked) and at most three new
// ones (that line, a section and the key).
bool otherLinesKept(const std::string& before, const std::string& after) {
    const std::vector<std::string> old = linesOf(before), now = linesOf(after);
    std::size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    return old.size() - prefix - suffix <= 1 && now.size() - prefix - suffix <= 3;
}

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr Write kWrites[] = {{"Window", "Zoom", "2"}, {"window", "FULLSCREEN", "0"}, {"JoyPad3", "Button4", "12"}};
    for (const Write& write : kWrites) {
        (void)morvane::settingInText(text, write.section, write.key, 2);
        const std::optional<std::string> written =
            morvane::textWithSetting(text, write.section, write.key, write.value);
        if (!written || morvane::settingInText(*written, write.section, write.key, 100) != write.value ||
            !otherLinesKept(text, *written))
            __builtin_trap();
    }
    return 0;
}
