// A replay feeds InputState the raw bits it took from the keyboards and pads:
// resumed from the carry where recording began, a second input state must
// answer every question exactly as the live one did, frame by frame.
#include <gtest/gtest.h>

#include <random>

#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"

namespace morvane {
namespace {

constexpr InputQuery kQueries[] = {InputQuery::Held, InputQuery::Repeat, InputQuery::Pressed, InputQuery::LongHeld};
constexpr Key kKeys[] = {Key::Up,    Key::Down,  Key::Left,  Key::Right,  Key::Z,     Key::X,  Key::C,  Key::V,
                         Key::Enter, Key::Space, Key::Pause, Key::Escape, Key::Left2, Key::A2, Key::D2, Key::Up2};

// Both key sets with holds, taps within a frame and commands; pads 0 and 1
// present, pad 1 playing for player 1 (so the second key set steps aside
// while it is there), reads that fail, and pads plugged in and out. Holds
// last a random while, so repeats and long holds occur.
TEST(InputReplay, ResumedInputAnswersAsTheLiveOneDid) {
    for (const int startFrame : {0, 1, 37, 250}) {
        HeadlessPlatform live;
        live.setPadCount(2);
        InputState recorded(live, "");
        HeadlessPlatform none;
        InputState playback(none, "");
        std::mt19937 random(static_cast<unsigned>(startFrame) + 1);
        std::array<std::uint32_t, kMaxPads> padButtons{};
        for (int frame = 0; frame < 800; ++frame) {
            for (const Key key : kKeys) {
                const std::uint32_t roll = random() % 40;
                if (roll == 0) recorded.setKey(key, true);
                if (roll == 1) recorded.setKey(key, false);
                if (roll == 2) {  // a tap between two updates
                    recorded.setKey(key, true);
                    recorded.setKey(key, false);
                }
            }
            if (random() % 150 == 0) live.plugPads(1 + static_cast<int>(random() % kMaxPads));
            for (int id = 0; id < kMaxPads; ++id) {
                if (random() % 9 == 0) padButtons[id] = random() % 16;
                PadReading reading;
                reading.buttons = padButtons[id];
                reading.x = padButtons[id] & 1 ? 0 : 32767;
                live.setPad(id, reading);
                live.setPadReadFails(id, random() % 25 == 0);
            }
            recorded.update();
            const bool confirmKeys = random() % 2 == 0;
            recorded.setConfirmKeysActive(confirmKeys);
            if (frame < startFrame) continue;
            if (frame == startFrame) playback.resume(recorded.carriedIn());
            playback.playBack(recorded.lastRaw());
            playback.setConfirmKeysActive(confirmKeys);
            for (const InputQuery kind : kQueries) {
                ASSERT_EQ(playback.commands(kind), recorded.commands(kind))
                    << "start " << startFrame << " frame " << frame << " kind " << static_cast<int>(kind);
                for (int player = 0; player < kMaxPads; ++player)
                    ASSERT_EQ(playback.query(player, kind), recorded.query(player, kind))
                        << "start " << startFrame << " frame " << frame << " player " << player << " kind "
                        << static_cast<int>(kind);
            }
        }
        EXPECT_EQ(playback.carriedIn(), recorded.carriedIn());
    }
}

}  // namespace
}  // namespace morvane
