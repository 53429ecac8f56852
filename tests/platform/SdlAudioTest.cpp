// The sound loads beside the first frames: what the game asks for meanwhile
// must land right once it is there, and quitting early must wait for it.
// SDL's dummy audio driver stands in for a device; the run folder holds the
// sounds.
#include "platform/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace morvane {
namespace {

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

    // Steps frames the way the game does until the loading has ended.
    static void waitUntilLoaded(SdlAudio& audio) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!audio.loaded() && std::chrono::steady_clock::now() < giveUp) {
            audio.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        ASSERT_TRUE(audio.loaded()) << "the sounds were still loading after 20 s";
    }
};

TEST_F(SdlAudioTest, MusicAndMuteAskedForWhileLoadingTakeEffectOnceLoaded) {
    SdlAudio audio(SoundOptions{});
    audio.playMusic(MusicTrack::Title, 30);
    audio.toggleMute();
    audio.play({SoundId::MenuConfirm});
    waitUntilLoaded(audio);

    EXPECT_EQ(Mix_Playing(-1), 1) << "the music alone plays: the effect asked for while loading is let go";
    EXPECT_EQ(Mix_Paused(-1), 1) << "the mute pressed while loading holds the music";

    audio.toggleMute();
    audio.play({SoundId::MenuConfirm});
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST_F(SdlAudioTest, QuittingWhileTheSoundsLoadWaitsForThem) {
    for (int run = 0; run < 3; ++run) {
        SdlAudio audio(SoundOptions{});
        audio.playMusic(MusicTrack::Title, 0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device was left open";
}

}  // namespace
}  // namespace morvane
