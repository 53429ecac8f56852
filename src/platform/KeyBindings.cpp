#include "platform/KeyBindings.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace morvane {

const std::array<BindableKey, kBindableKeyCount> kBindableKeys{{
    {"Up", Key::Up, "Up"},
    {"Down", Key::Down, "Down"},
    {"Left", Key::Left, "Left"},
    {"Right", Key::Right, "Right"},
    {"A", Key::Z, "Z"},
    {"B", Key::X, "X"},
    {"C", Key::C, "C"},
    {"D", Key::V, "V"},
    {"Pause", Key::Pause, "P"},
    {"Up2", Key::Up2, "W"},
    {"Down2", Key::Down2, "S"},
    {"Left2", Key::Left2, "A"},
    {"Right2", Key::Right2, "D"},
    {"A2", Key::A2, "F"},
    {"B2", Key::B2, "G"},
    {"C2", Key::C2, "H"},
    {"D2", Key::D2, "J"},
}};

namespace {

// Keys that are not moved: Escape, and the two confirm keys. Escape must
// always be able to leave, and Enter and Space confirm in every menu.
constexpr std::array<std::pair<SDL_Scancode, Key>, 4> kFixed{{
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_SPACE, Key::Space},
}};

std::optional<Key> fixedKey(int scancode) {
    for (const auto& [fixed, key] : kFixed)
        if (fixed == scancode) return key;
    return std::nullopt;
}

std::optional<size_t> indexOf(Key key) {
    for (size_t i = 0; i < kBindableKeys.size(); ++i)
        if (kBindableKeys[i].key == key) return i;
    return std::nullopt;
}

// The first pair of buttons sharing a key, or nothing.
std::optional<std::pair<size_t, size_t>> firstSharedKey(const std::array<int, kBindableKeyCount>& scancodes) {
    for (size_t later = 1; later < scancodes.size(); ++later)
        for (size_t earlier = 0; earlier < later; ++earlier)
            if (scancodes[earlier] == scancodes[later]) return std::make_pair(earlier, later);
    return std::nullopt;
}

std::string keptLine(size_t index, const std::string& name, const std::string& why) {
    const BindableKey& bindable = kBindableKeys[index];
    return std::string("[Keys] ") + bindable.setting + "=" + name + ": " + why + ", " + bindable.defaultName +
           " is kept";
}

}  // namespace

int scancodeNamed(const std::string& name) { return SDL_GetScancodeFromName(name.c_str()); }

std::string scancodeName(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

std::optional<BindableKey> bindableKey(Key key) {
    const std::optional<size_t> index = indexOf(key);
    if (!index) return std::nullopt;
    return kBindableKeys[*index];
}

KeyBindings KeyBindings::defaults() {
    KeyBindings bindings;
    for (size_t i = 0; i < kBindableKeys.size(); ++i)
        bindings.scancodes_[i] = scancodeNamed(kBindableKeys[i].defaultName);
    return bindings;
}

// A moved key leaves its default place: only the key named does the job.
// Where two buttons end up on one key, the later setting is refused (or the
// one moved onto another's default); a button falling back to its default
// may clash again, so the look repeats until every key is single. Each round
// sends one button back to its default, and the defaults never clash, so it
// ends.
KeyBindings KeyBindings::read(const Lookup& lookup, std::vector<std::string>& problems) {
    KeyBindings bindings = defaults();
    const KeyBindings fallback = bindings;
    std::array<std::string, kBindableKeyCount> names;
    for (size_t i = 0; i < kBindableKeys.size(); ++i) {
        const std::string name = lookup(kBindableKeys[i].setting);
        if (name.empty()) continue;
        const int scancode = scancodeNamed(name);
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            problems.push_back(keptLine(i, name, "no key has that name"));
        } else if (fixedKey(scancode)) {
            problems.push_back(keptLine(i, name, scancodeName(scancode) + " is not moved"));
        } else {
            bindings.scancodes_[i] = scancode;
            names[i] = name;
        }
    }
    while (const auto shared = firstSharedKey(bindings.scancodes_)) {
        const auto [earlier, later] = *shared;
        const size_t refused = names[later].empty() ? earlier : later;
        const size_t holder = refused == later ? earlier : later;
        problems.push_back(keptLine(
            refused, names[refused],
            scancodeName(bindings.scancodes_[refused]) + " is already " + kBindableKeys[holder].setting + "'s key"));
        bindings.scancodes_[refused] = fallback.scancodes_[refused];
        names[refused].clear();
    }
    return bindings;
}

std::optional<Key> KeyBindings::keyFor(int scancode) const {
    if (const std::optional<Key> fixed = fixedKey(scancode)) return fixed;
    for (size_t i = 0; i < scancodes_.size(); ++i)
        if (scancodes_[i] == scancode) return kBindableKeys[i].key;
    return std::nullopt;
}

std::optional<std::string> KeyBindings::bind(Key key, int scancode) {
    const std::optional<size_t> index = indexOf(key);
    if (!index) return std::string("that key is not moved");
    const std::string name = scancodeName(scancode);
    if (name.empty()) return std::string("no key has that name");
    if (fixedKey(scancode)) return name + " is not moved";
    for (size_t i = 0; i < scancodes_.size(); ++i)
        if (i != *index && scancodes_[i] == scancode)
            return name + " is already " + kBindableKeys[i].setting + "'s key";
    scancodes_[*index] = scancode;
    return std::nullopt;
}

int KeyBindings::scancodeFor(Key key) const {
    const std::optional<size_t> index = indexOf(key);
    return index ? scancodes_[*index] : 0;
}

}  // namespace morvane
