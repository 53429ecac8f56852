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

KeyBindings bindingsFrom(const std::map<std::string, std::string>& settings, std::vector<std::string>& problems) {
    return KeyBindings::read(
        [&settings](const std::string& name) {
            const auto found = settings.find(name);
            return found == settings.end() ? std::string() : found->second;
        },
        problems);
}

std::optional<Key> keyNamed(const KeyBindings& keys, const char* name) { return keys.keyFor(scancodeNamed(name)); }

// What the hints name: the key that really does the job. A key whose place
// a later key took has none.
TEST(KeyBindings, ScancodeForAKeyIsTheOneThatDoesItsJob) {
    std::vector<std::string> problems;
    const KeyBindings keys = bindingsFrom({{"A", "Return"}, {"Up", "X"}}, problems);
    EXPECT_EQ(keys.scancodeFor(Key::Z), scancodeNamed("Return"));
    EXPECT_EQ(keys.scancodeFor(Key::Left), scancodeNamed("Left"));
    EXPECT_EQ(keys.scancodeFor(Key::Up), 0) << "B's default X comes later and wins";
}

TEST(KeyBindings, DefaultsCoverBothPlayersPauseAndTheFixedKeys) {
    std::vector<std::string> problems;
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
    for (const auto& c : cases) EXPECT_EQ(keyNamed(keys, c.name), c.key) << c.name;
    EXPECT_EQ(keyNamed(keys, "Q"), std::nullopt);
}

TEST(KeyBindings, MovedKeyLeavesItsDefaultAndAnUnknownNameKeepsTheDefaultWithAMessage) {
    std::vector<std::string> problems;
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
