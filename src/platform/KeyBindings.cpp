#include "platform/KeyBindings.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace morvane {

namespace {

struct Bindable {
    const char* setting;  // key name in [Keys]
    Key key;
    const char* defaultName;
};

constexpr std::array<Bindable, 17> kBindable{{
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

// Keys that are not moved: Escape, and the two confirm keys.
constexpr std::array<std::pair<SDL_Scancode, Key>, 4> kFixed{{
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_SPACE, Key::Space},
}};

}  // namespace

int scancodeNamed(const std::string& name) { return SDL_GetScancodeFromName(name.c_str()); }

// A moved key leaves its default place: only the key named does the job.
KeyBindings KeyBindings::read(const Lookup& lookup, std::vector<std::string>& problems) {
    KeyBindings bindings;
    for (const auto& [scancode, key] : kFixed) bindings.bound_.emplace_back(scancode, key);
    for (const Bindable& bindable : kBindable) {
        const std::string name = lookup(bindable.setting);
        int scancode = name.empty() ? SDL_SCANCODE_UNKNOWN : scancodeNamed(name);
        if (!name.empty() && scancode == SDL_SCANCODE_UNKNOWN)
            problems.push_back(std::string("[Keys] ") + bindable.setting + "=" + name + ": no key has that name, " +
                               bindable.defaultName + " is kept");
        if (scancode == SDL_SCANCODE_UNKNOWN) scancode = scancodeNamed(bindable.defaultName);
        bindings.bound_.emplace_back(scancode, bindable.key);
    }
    return bindings;
}

std::optional<Key> KeyBindings::keyFor(int scancode) const {
    const auto found = std::find_if(bound_.rbegin(), bound_.rend(),
                                    [scancode](const std::pair<int, Key>& entry) { return entry.first == scancode; });
    if (found == bound_.rend()) return std::nullopt;
    return found->second;
}

// A scancode that a later entry gave to another key no longer does this
// key's job, as in keyFor.
int KeyBindings::scancodeFor(Key key) const {
    for (auto entry = bound_.rbegin(); entry != bound_.rend(); ++entry) {
        if (entry->second != key) continue;
        if (keyFor(entry->first) == key) return entry->first;
    }
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace morvane
