// Tests of the key bindings (keys by position, moved by setting.ini's [Keys])
// and of the zoom that fits the desktop.
#include "platform/KeyBindings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowOptions.h"

namespace morvane {
namespace {

// Builds bindings from a map that plays the part of setting.ini's [Keys] entries. A name missing
// from the map reads as an empty string, which the defaults test shows gives the default key and
// no problem line. `problems` collects every refusal line that read reports.
KeyBindings bindingsFrom(const std::map<std::string, std::string>& settings, std::vector<std::string>& problems) {
    return KeyBindings::read(
        [&settings](const std::string& name) {
            const auto found = settings.find(name);
            return found == settings.end() ? std::string() : found->second;
        },
        problems);
}

// Turns a key name into its scancode, then asks which job that key does. The result is nullopt
// when the key does none, as Q does under the defaults.
std::optional<Key> keyNamed(const KeyBindings& keys, const char* name) { return keys.keyFor(scancodeNamed(name)); }

// What the hints name: the key that really does the job. A key whose place
// a later key took has none.
TEST(KeyBindings, ScancodeForAKeyIsTheOneThatDoesItsJob) {
    std::vector<std::string> problems;
    // A=Q moves the Z job onto Q. Up=X is refused because X stays B's default, so Up's scancode is
    // still its own Up key, as the last check expects.
    const KeyBindings keys = bindingsFrom({{"A", "Q"}, {"Up", "X"}}, problems);
    EXPECT_EQ(keys.scancodeFor(Key::Z), scancodeNamed("Q"));
    EXPECT_EQ(keys.scancodeFor(Key::Left), scancodeNamed("Left"));
    EXPECT_EQ(keys.scancodeFor(Key::Up), scancodeNamed("Up")) << "X stays B's key: Up keeps its own";
}

TEST(KeyBindings, DefaultsCoverBothPlayersPauseAndTheFixedKeys) {
    std::vector<std::string> problems;
    // With an empty map every lookup yields an empty string, so all buttons keep their defaults
    // and no line is written.
    const KeyBindings keys = bindingsFrom({}, problems);
    EXPECT_TRUE(problems.empty());
    const struct {
        const char* name;
        Key key;
    } cases[] = {
        {"Up", Key::Up},         {"Down", Key::Down}, {"Left", Key::Left},    {"Right", Key::Right},
        {"Z", Key::Z},           {"X", Key::X},       {"C", Key::C},          {"V", Key::V},
        {"Escape", Key::Escape}, {"P", Key::Pause},   {"Return", Key::Enter}, {"Keypad Enter", Key::Enter},
        {"Space", Key::Space},   {"W", Key::Up2},     {"S", Key::Down2},      {"A", Key::Left2},
        {"D", Key::Right2},      {"F", Key::A2},      {"G", Key::B2},         {"H", Key::C2},
        {"J", Key::D2},
    };
    // Return and Keypad Enter both give Enter, so a fixed job can answer to more than one key.
    for (const auto& c : cases) EXPECT_EQ(keyNamed(keys, c.name), c.key) << c.name;
    EXPECT_EQ(keyNamed(keys, "Q"), std::nullopt);
}

TEST(KeyBindings, MovedKeyLeavesItsDefaultAndAnUnknownNameKeepsTheDefaultWithAMessage) {
    std::vector<std::string> problems;
    // B=Nonsense is an unknown name: B keeps X and exactly one problem line names the setting and
    // that X is kept. Up2=Keypad 8 takes the second player's up off W, which then does nothing.
    const KeyBindings keys = bindingsFrom({{"A", "Q"}, {"B", "Nonsense"}, {"Up2", "Keypad 8"}}, problems);
    EXPECT_EQ(keyNamed(keys, "Q"), Key::Z);
    EXPECT_EQ(keyNamed(keys, "Z"), std::nullopt);
    EXPECT_EQ(keyNamed(keys, "X"), Key::X);
    EXPECT_EQ(keyNamed(keys, "Keypad 8"), Key::Up2);
    EXPECT_EQ(keyNamed(keys, "W"), std::nullopt);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("B=Nonsense"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("X is kept"), std::string::npos) << problems[0];
}

// Every button keeps exactly one key: a setting onto a fixed key or onto a
// key another button ends up with is refused with a line, and that button
// keeps its default.
TEST(KeyBindings, FixedAndAlreadyUsedKeysAreRefusedWithALineAndNoButtonLosesItsKey) {
    const struct {
        const char* what;
        std::map<std::string, std::string> settings;
        std::map<std::string, Key> expected;  // key name -> job
        std::vector<std::string> refusals;    // a part of each problem line, in order
    } cases[] = {
        {"Escape is not taken", {{"A", "Escape"}}, {{"Escape", Key::Escape}, {"Z", Key::Z}}, {"A=Escape"}},
        {"Pause onto Space", {{"Pause", "Space"}}, {{"Space", Key::Space}, {"P", Key::Pause}}, {"Pause=Space"}},
        {"Enter is not taken", {{"Up2", "Return"}}, {{"Return", Key::Enter}, {"W", Key::Up2}}, {"Up2=Return"}},
        {"the later of two on one key", {{"B", "Z"}}, {{"Z", Key::Z}, {"X", Key::X}}, {"B=Z: Z is already A's key"}},
        {"onto another button's default", {{"A", "X"}}, {{"X", Key::X}, {"Z", Key::Z}}, {"A=X: X is already B's key"}},
        {"two settings on one key: both fall back",
         {{"A", "Q"}, {"B", "Q"}},
         {{"Q", Key::Z}, {"X", Key::X}},
         {"B=Q: Q is already A's key"}},
        {"swapped keys are no clash", {{"A", "X"}, {"B", "Z"}}, {{"X", Key::Z}, {"Z", Key::X}}, {}},
        {"a moved default frees its key", {{"A", "X"}, {"B", "Q"}}, {{"X", Key::Z}, {"Q", Key::X}}, {}},
        {"across the two sets", {{"A2", "Left"}}, {{"Left", Key::Left}, {"F", Key::A2}}, {"A2=Left"}},
    };
    // Clashes are judged on the keys buttons end up with, not on their defaults. In "swapped keys"
    // A=X and B=Z both stand because after both moves each button holds one key. In "two settings
    // on one key" A=Q is taken first, so B=Q is the refused one.
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        const KeyBindings keys = bindingsFrom(c.settings, problems);
        for (const auto& [name, key] : c.expected)
            EXPECT_EQ(keyNamed(keys, name.c_str()), key) << c.what << ": " << name;
        ASSERT_EQ(problems.size(), c.refusals.size()) << c.what;
        // The refusal parts are matched in order as substrings, so the lines must come out in the
        // order the cases list them.
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.refusals[i]), std::string::npos) << c.what << ": " << problems[i];
        // Whatever was refused, no bindable button is left with scancode 0.
        for (const BindableKey& bindable : kBindableKeys)
            EXPECT_NE(keys.scancodeFor(bindable.key), 0) << c.what << ": " << bindable.setting << " has a key";
    }
}

TEST(KeyBindings, BindingWhileRunningRefusesFixedAndUsedKeysAndChangesNothingThen) {
    // All bind calls act on this one object in order, so each case sees what earlier ones left.
    // Right=Q is refused only because the first case gave Q to Left.
    KeyBindings keys = KeyBindings::defaults();
    const struct {
        Key key;
        const char* name;
        const char* refusal;  // nullptr: bound
    } cases[] = {
        {Key::Left, "Q", nullptr},
        {Key::Up, "X", "X is already B's key"},
        {Key::Pause, "Space", "Space is not moved"},
        {Key::Z, "Escape", "Escape is not moved"},
        {Key::Right, "Q", "Q is already Left's key"},
        {Key::Left, "Q", nullptr},
        {Key::Left, "Left", nullptr},  // back to where it was: its old key is free
    };
    for (const auto& c : cases) {
        // A snapshot taken before each bind, so that a refused bind can be checked to leave the
        // whole bindings equal to before.
        const KeyBindings before = keys;
        // bind returns nullopt when the key is bound and the refusal text otherwise. Binding Left
        // to Q a second time is no clash with itself.
        const std::optional<std::string> refused = keys.bind(c.key, scancodeNamed(c.name));
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused) << c.name << ": " << refused.value_or("");
            EXPECT_EQ(keyNamed(keys, c.name), c.key) << c.name;
        } else {
            ASSERT_TRUE(refused) << c.name;
            EXPECT_EQ(*refused, c.refusal);
            EXPECT_EQ(keys, before) << c.name;
        }
    }
    // Moving Left back onto its own key gave up Q, so Q does no job again.
    EXPECT_EQ(keyNamed(keys, "Q"), std::nullopt) << "Q was given up when Left went back";
}

// An asked zoom above what the desktop fits comes down to the fit: 30 and even the largest int
// give 4 on 1920x1080 and 1280x1024, while 3840x2160 allows 5. Zero, negatives and a 300x200
// desktop all give 1, the floor.
TEST(ZoomThatFits, ClampsTheAskedZoomToTheDesktopAndToOne) {
    const struct {
        int zoom, width, height, expected;
    } cases[] = {
        {2, 1920, 1080, 2}, {30, 1920, 1080, 4}, {7000000, 1920, 1080, 4}, {2147483647, 1280, 1024, 4},
        {5, 3840, 2160, 5}, {0, 1920, 1080, 1},  {-3, 1920, 1080, 1},      {3, 300, 200, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoomThatFits(c.zoom, c.width, c.height), c.expected)
            << c.zoom << " on " << c.width << "x" << c.height;
}

}  // namespace
}  // namespace morvane
