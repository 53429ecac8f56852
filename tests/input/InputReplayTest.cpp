// A replay feeds InputState the raw bits it took from the keyboard and pads:
// resumed from the carry where recording began, a second input state must
// answer every question exactly as the live one did, frame by frame.
#include <gtest/gtest.h>

#include <random>

#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"

namespace morvane {
namespace {

constexpr InputQuery kQueries[] = {InputQuery::Held, InputQuery::Repeat, InputQuery::Pressed, InputQuery::LongHeld};

// Pads 0 and 1 present: pad 0 plays beside the keyboard for player 0, pad 1
// for player 1. Holds last a random while, so repeats and long holds occur.
TEST(InputReplay, ResumedInputAnswersAsTheLiveOneDid) {
    for (const int startFrame : {0, 1, 37, 250}) {
        HeadlessPlatform live;
        live.setPadCount(2);
        InputState recorded(live, "");
        HeadlessPlatform none;
        InputState playback(none, "");
        std::mt19937 random(static_cast<unsigned>(startFrame) + 1);
        int keys = 0;
        std::array<std::uint32_t, 2> padButtons{};
        for (int frame = 0; frame < 600; ++frame) {
            if (random() % 6 == 0) keys = static_cast<int>(random() % 256);
            for (std::uint32_t& buttons : padButtons)
                if (random() % 9 == 0) buttons = random() % 16;
            recorded.setKey(false, 0xFF);
            recorded.setKey(true, keys);
            for (int id = 0; id < 2; ++id) {
                PadReading reading;
                reading.buttons = padButtons[id];
                reading.x = padButtons[id] & 1 ? 0 : 32767;
                live.setPad(id, reading);
                live.setPadReadFails(id, random() % 25 == 0);
            }
            recorded.update();
            if (frame < startFrame) continue;
            if (frame == startFrame) playback.resume(recorded.carriedIn());
            playback.playBack(recorded.lastRaw());
            for (int player = 0; player < 2; ++player)
                for (const InputQuery kind : kQueries)
                    ASSERT_EQ(playback.query(player, kind), recorded.query(player, kind))
                        << "start " << startFrame << " frame " << frame << " player " << player << " kind "
                        << static_cast<int>(kind);
        }
        EXPECT_EQ(playback.carriedIn(), recorded.carriedIn());
    }
}

}  // namespace
}  // namespace morvane
