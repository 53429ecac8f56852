// The effects' voices: a mix must equal, bit for bit, what SDL's own float
// mixing makes of the same samples at the same volume (the game's sounds
// were tuned through it), sixteen effects sound at once and a seventeenth is
// not heard, and pausing or silencing keeps every voice where it should be.
#include "platform/EffectMixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace morvane {
namespace {

std::vector<std::int16_t> ramp(int samples, std::int16_t from, int step) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) out[i] = static_cast<std::int16_t>(from + i * step);
    return out;
}

// What SDL's mixer adds for the same effect: the samples as float, then
// SDL_MixAudioFormat at the volume.
std::vector<float> mixedBySdl(const std::vector<std::int16_t>& effect, std::vector<float> onto, int volume) {
    std::vector<float> asFloat(effect.size());
    for (std::size_t i = 0; i < effect.size(); ++i) asFloat[i] = static_cast<float>(effect[i]) / 32768.0f;
    SDL_MixAudioFormat(reinterpret_cast<Uint8*>(onto.data()), reinterpret_cast<const Uint8*>(asFloat.data()),
                       AUDIO_F32SYS, static_cast<Uint32>(asFloat.size() * sizeof(float)), volume);
    return onto;
}

TEST(EffectMixer, MixesBitForBitAsSdlDoesAtEveryVolume) {
    std::vector<std::int16_t> effect = ramp(4096, -32768, 16);  // the whole 16-bit range, once
    effect[1] = 32767;
    effect[2] = 1;
    effect[3] = -1;
    std::mt19937 random(35);
    std::uniform_real_distribution<float> level(-4.0f, 4.0f);  // a loud pile already in the buffer
    std::vector<float> onto(effect.size());
    for (float& sample : onto) sample = level(random);
    onto[4] = -0.0f;
    for (int volume : {0, 1, 13, 64, 89, 90, 101, 127, 128}) {
        EffectMixer mixer;
        mixer.setVolume(volume);
        ASSERT_TRUE(mixer.play(effect));
        std::vector<float> mine = onto;
        mixer.mixInto(mine.data(), static_cast<int>(mine.size()));
        const std::vector<float> sdl = mixedBySdl(effect, onto, volume);
        EXPECT_EQ(std::memcmp(mine.data(), sdl.data(), mine.size() * sizeof(float)), 0) << "volume " << volume;
    }
}

TEST(EffectMixer, SixteenEffectsSoundAndAFreedVoiceTakesTheNext) {
    const std::vector<std::int16_t> longOne(2000, 1000);
    const std::vector<std::int16_t> shortOne(100, 1000);
    EffectMixer mixer;
    ASSERT_TRUE(mixer.play(shortOne));
    for (int voice = 1; voice < EffectMixer::kVoices; ++voice) ASSERT_TRUE(mixer.play(longOne));
    EXPECT_FALSE(mixer.play(shortOne)) << "a seventeenth effect has no voice";
    EXPECT_FALSE(mixer.play({})) << "an effect without samples takes none";

    std::vector<float> buffer(512, 0.0f);
    mixer.mixInto(buffer.data(), 512);
    EXPECT_EQ(mixer.playing(), EffectMixer::kVoices - 1) << "the short one ended inside the buffer";
    EXPECT_FLOAT_EQ(buffer[99], 16 * 1000 / 32768.0f);
    EXPECT_FLOAT_EQ(buffer[100], 15 * 1000 / 32768.0f) << "past its end it adds nothing";
    EXPECT_TRUE(mixer.play(shortOne)) << "its voice is free again";
}

TEST(EffectMixer, PausedVoicesHoldTheirPlaceAndSilentOnesMoveOn) {
    const std::vector<std::int16_t> effect = ramp(1024, 0, 1);
    EffectMixer mixer;
    ASSERT_TRUE(mixer.play(effect));
    std::vector<float> buffer(256, -0.0f);
    mixer.mixInto(buffer.data(), 256);
    mixer.setPaused(true);
    std::fill(buffer.begin(), buffer.end(), -0.0f);
    mixer.mixInto(buffer.data(), 256);
    EXPECT_TRUE(std::signbit(buffer[0]) && buffer[255] == 0.0f) << "paused, the buffer is left as it was";
    mixer.setPaused(false);
    mixer.mixInto(buffer.data(), 1);
    EXPECT_EQ(buffer[0], 256 / 32768.0f) << "it goes on from where it paused";

    mixer.setVolume(0);
    std::fill(buffer.begin(), buffer.end(), -0.0f);
    mixer.mixInto(buffer.data(), 256);
    EXPECT_TRUE(std::signbit(buffer[0])) << "a silent voice adds nothing, not even a zero";
    mixer.setVolume(EffectMixer::kFullVolume);
    mixer.mixInto(buffer.data(), 1);
    EXPECT_EQ(buffer[0], -0.0f + 513 / 32768.0f) << "silent, it still moved on";
    mixer.stopAll();
    EXPECT_EQ(mixer.playing(), 0);
}

}  // namespace
}  // namespace morvane
