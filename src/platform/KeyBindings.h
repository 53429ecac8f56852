// Which physical key does what. Keys are bound by scancode (their place on
// the keyboard), so the arrows and Z X C V stay where they are on every
// layout; setting.ini's [Keys] section may move each one, by SDL's key names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace morvane {

class KeyBindings {
public:
    // The setting's value for a name of the [Keys] section (empty: default).
    using Lookup = std::function<std::string(const std::string& name)>;

    // The defaults with the settings' changes; each name that is not a key
    // adds a line to problems and leaves that key at its default.
    static KeyBindings read(const Lookup& lookup, std::vector<std::string>& problems);

    std::optional<Key> keyFor(int scancode) const;
    // The scancode that does the key's job (the one the settings chose), or
    // 0 (unknown) for a key without one.
    int scancodeFor(Key key) const;

private:
    KeyBindings() = default;

    std::vector<std::pair<int, Key>> bound_;  // later entries win
};

// The scancode SDL gives a key name, or 0 (unknown) when it has none.
int scancodeNamed(const std::string& name);

}  // namespace morvane
