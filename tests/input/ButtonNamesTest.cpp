// The names hints print for a player's buttons: the keys of the set the
// player types on, the platform's names for remapped keys, and a pad's
// buttons from the moment a pad pressed last until a key does again.
#include "input/ButtonNames.h"

#include <gtest/gtest.h>

#include "core/Buttons.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"

namespace morvane {
namespace {

// Answers like the real platform after setting.ini moved A to Return.
class RemappedPlatform : public HeadlessPlatform {
public:
    std::string keyName(Key key) const override { return key == Key::Z ? "RETURN" : defaultKeyName(key); }
};

TEST(ButtonNames, NameTheKeysOfEachKeyboardPlayerAndTheRemappedOnes) {
    const struct {
        int player;
        int button;
        const char* name;
    } cases[] = {{0, BTN_UP, "UP"},  {0, BTN_A, "RETURN"}, {0, BTN_B, "X"}, {0, BTN_D, "V"},
                 {1, BTN_LEFT, "A"}, {1, BTN_A, "F"},      {1, BTN_D, "J"}};
    RemappedPlatform platform;
    InputState input(platform, "/nonexistent/morvane-names-test.ini");
    for (const auto& c : cases)
        EXPECT_EQ(buttonName(platform, input, c.player, c.button), c.name) << c.player << " " << c.button;
}

TEST(ButtonNames, FollowTheDevicePressedLast) {
    HeadlessPlatform platform;
    platform.setPadCount(1);
    InputState input(platform, "/nonexistent/morvane-names-test.ini");
    input.update();
    EXPECT_EQ(buttonName(platform, input, 0, BTN_A), "Z") << "before anything is pressed";
    PadReading reading;
    reading.buttons = 1;  // button 0: A by default
    platform.setPad(0, reading);
    input.update();
    EXPECT_EQ(buttonName(platform, input, 0, BTN_A), "BUTTON 1");
    reading.controller = true;
    platform.setPad(0, reading);
    input.update();
    EXPECT_EQ(buttonName(platform, input, 0, BTN_C), "X") << "a controller's own letters";
    input.setKey(Key::Left, true);
    input.update();
    EXPECT_EQ(buttonName(platform, input, 0, BTN_A), "Z") << "a key pressed since";
}

}  // namespace
}  // namespace morvane
