// The real audio path under SDL's dummy driver, which pulls mixed buffers at
// the device's pace: what the game asks for while the sounds load must land
// right once they are there, quitting early must wait for them, the music
// must not restart when asked for again, the mute must silence effects as
// well, and the fullest mix must stay under full scale. The run folder holds
// the sounds.
#include "platform/SdlAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

    // Lets the device pull `samples` more, and gives the loudest sample it was
    // given meanwhile. Counted in samples, not time, so that a busy machine
    // only makes it slower.
    static float peakOver(SdlAudio& audio, std::uint64_t samples) {
        audio.takeOutputPeak();
        const std::uint64_t until = audio.mixedSamples() + samples;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (audio.mixedSamples() < until && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(audio.mixedSamples(), until) << "the device stopped pulling";
        return audio.takeOutputPeak();
    }

    // Waits until the music has played `samples` into its loop.
    static void playMusicFor(SdlAudio& audio, std::int64_t samples) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (audio.musicPosition() < samples && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(audio.musicPosition(), samples) << "the music did not play";
    }
};

TEST_F(SdlAudioTest, MusicAndMuteAskedForWhileLoadingTakeEffectOnceLoaded) {
    SdlAudio audio(SoundOptions{});
    audio.playMusic(MusicTrack::Title, 30);
    audio.toggleMute();
    audio.play({SoundId::MenuConfirm});
    waitUntilLoaded(audio);

    EXPECT_EQ(audio.playingEffects(), 0) << "the effect asked for while loading is let go";
    const std::int64_t held = audio.musicPosition();
    EXPECT_EQ(held, 0) << "the track asked for is there, not yet played";
    EXPECT_EQ(peakOver(audio, 4410), 0.0f) << "the mute pressed while loading holds the music";
    EXPECT_EQ(audio.musicPosition(), held);

    audio.toggleMute();
    audio.play({SoundId::MenuConfirm});
    EXPECT_EQ(audio.playingEffects(), 1);
    playMusicFor(audio, held + 1);
}

// Scenes ask for their track every frame; a request for the track playing
// must leave it where it is, not start it again from silence.
TEST_F(SdlAudioTest, MusicAskedForAgainPlaysOnWithoutRestarting) {
    SdlAudio audio(SoundOptions{});
    waitUntilLoaded(audio);
    audio.playMusic(MusicTrack::Title, 30);
    playMusicFor(audio, 4 * 512);
    const std::int64_t before = audio.musicPosition();
    for (int frame = 0; frame < 3; ++frame) audio.playMusic(MusicTrack::Title, 30);
    EXPECT_GE(audio.musicPosition(), before);
    audio.playMusic(MusicTrack::Versus, 30);
    EXPECT_LT(audio.musicPosition(), before) << "another track does start";
}

TEST_F(SdlAudioTest, MuteSilencesEffectsAsWellAsTheMusic) {
    SdlAudio audio(SoundOptions{});
    waitUntilLoaded(audio);
    audio.playMusic(MusicTrack::Title, 0);
    playMusicFor(audio, 512);
    audio.toggleMute();
    peakOver(audio, 2048);  // buffers mixed before the mute drain
    for (SoundId id : {SoundId::Lock, SoundId::Clear, SoundId::GameOver}) audio.play({id, 4});
    EXPECT_EQ(peakOver(audio, 8820), 0.0f);

    audio.toggleMute();
    audio.play({SoundId::Lock});
    EXPECT_GT(peakOver(audio, 8820), 0.05f) << "unmuted, the mix is heard again";
}

// Sixteen loud effects at once over the music, both at full volume: their
// sum is several times full scale, and the device must still get none.
TEST_F(SdlAudioTest, FullestMixAtFullVolumeNeverReachesFullScale) {
    SdlAudio audio(SoundOptions{kMaxVolume, kMaxVolume});
    waitUntilLoaded(audio);
    audio.playMusic(MusicTrack::Versus, 0);
    playMusicFor(audio, 512);
    const SoundId loud[] = {SoundId::Lock, SoundId::Land, SoundId::Clear, SoundId::GarbageRise};
    for (int effect = 0; effect < 16; ++effect) audio.play({loud[effect % 4], 4});
    EXPECT_EQ(audio.playingEffects(), 16);
    const float peak = peakOver(audio, 13230);
    EXPECT_GT(peak, 0.5f) << "the pile was heard, loud";
    EXPECT_LT(peak, 1.0f);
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
