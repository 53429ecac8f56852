// Which physical key does what. Keys are bound by scancode (their place on
// the keyboard), so the arrows and Z X C V stay where they are on every
// layout; setting.ini's [Keys] section, or the options screen, may move each
// one, by SDL's key names. Every button always keeps exactly one key: Escape,
// Enter and Space are never taken, and a key already doing another job is
// refused rather than shared.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace morvane {

// One key that can be moved: its name in [Keys], what it does and its
// default key's SDL name.
struct BindableKey {
    const char* setting;
    Key key;
    const char* defaultName;
};

inline constexpr int kBindableKeyCount = 17;
extern const std::array<BindableKey, kBindableKeyCount> kBindableKeys;

class KeyBindings {
public:
    // The setting's value for a name of the [Keys] section (empty: default).
    using Lookup = std::function<std::string(const std::string& name)>;

    static KeyBindings defaults();

    // The defaults with the settings' changes. A name that is no key, a fixed
    // key, or a key that another button ends up with is refused: that button
    // keeps its default and problems gets a line saying so.
    static KeyBindings read(const Lookup& lookup, std::vector<std::string>& problems);

    std::optional<Key> keyFor(int scancode) const;

    // Moves a bindable key to the scancode; on refusal nothing changes and
    // the reason comes back (a fixed key, or one already doing another job).
    std::optional<std::string> bind(Key key, int scancode);

    // The scancode doing the key's job, 0 for a key that cannot be moved.
    int scancodeFor(Key key) const;

    bool operator==(const KeyBindings&) const = default;

private:
    KeyBindings() = default;

    std::array<int, kBindableKeyCount> scancodes_{};  // in the order of kBindableKeys
};

// The scancode SDL gives a key name, or 0 (unknown) when it has none.
int scancodeNamed(const std::string& name);
// SDL's name for a scancode ("Left", "Z", "Keypad 8"), empty for none.
std::string scancodeName(int scancode);
// The [Keys] name of a bindable key, or nothing for the fixed ones.
std::optional<BindableKey> bindableKey(Key key);

}  // namespace morvane
