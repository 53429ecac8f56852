// The music decoded as it plays: a loop must come round without a seam, two
// tracks must crossfade as one sum, and broken bytes must be refused. The
// tracks are the generated ones in the run folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/MusicCrossfader.h"
#include "platform/MusicStream.h"
#include "platform/SoundBank.h"

namespace morvane {
namespace {

CompressedMusic readTrack(MusicTrack track) {
    std::string problem;
    return FileBytes::map(std::string(MORVANE_RUN_DIR) + "/" + musicFilePath(track), problem);
}

std::vector<float> readSamples(MusicStream& stream, int samples) {
    std::vector<float> out(static_cast<std::size_t>(samples));
    stream.read(out.data(), samples);
    return out;
}

TEST(MusicStream, LoopComesRoundToItsFirstSampleRightAfterItsLast) {
    const std::unique_ptr<MusicStream> stream = MusicStream::open(readTrack(MusicTrack::Title), kMixRate);
    ASSERT_NE(stream, nullptr);
    const std::int64_t loop = stream->loopSamples();
    ASSERT_GT(loop, kMixRate) << "a loop of bars, not a blip";

    // Odd-sized reads, as the mixer's buffers fall, so that one of them
    // straddles the loop's end.
    std::vector<float> heard;
    while (static_cast<std::int64_t>(heard.size()) < loop + 5000) {
        const std::vector<float> part = readSamples(*stream, 997);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_EQ(stream->position(), static_cast<std::int64_t>(heard.size()) - loop);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(heard[loop + i], heard[i]) << "sample " << i << " of the second round";
    float loudest = 0;
    for (float sample : heard) loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.1f) << "the loop was decoded, not silence";
}

TEST(MusicStream, RefusesBytesThatAreNoMonoLoopAtTheMixRate) {
    const CompressedMusic title = readTrack(MusicTrack::Title);
    const std::vector<std::pair<std::string, CompressedMusic>> cases = {
        {"nothing", nullptr},
        {"empty", FileBytes::hold({})},
        {"text", FileBytes::hold(std::vector<unsigned char>(100, 'x'))},
        {"cut in its headers", FileBytes::hold({title->data(), title->data() + 200})},
    };
    for (const auto& [what, bytes] : cases) EXPECT_EQ(MusicStream::open(bytes, kMixRate), nullptr) << what;
    EXPECT_EQ(MusicStream::open(title, 48000), nullptr) << "another rate";
}

class MusicCrossfade : public ::testing::Test {
protected:
    std::unique_ptr<MusicStream> open(MusicTrack track) { return MusicStream::open(readTrack(track), kMixRate); }
    std::vector<float> mix(MusicCrossfader& fader, int samples) {
        std::vector<float> out(static_cast<std::size_t>(samples), 0.0f);
        fader.mixInto(out.data(), samples);
        return out;
    }
};

// The leaving track goes on from where it was, falling, while the new one
// rises from its start; their levels add up to the music's level throughout.
TEST_F(MusicCrossfade, TracksCrossfadeAsOneSumAtTheMusicLevel) {
    constexpr int kPlayedBefore = 3000;
    constexpr int kFade = 4410;
    constexpr float kGain = 0.5f;
    MusicCrossfader fader;
    fader.setGain(kGain);
    fader.start(open(MusicTrack::Title), 0);
    mix(fader, kPlayedBefore);
    fader.start(open(MusicTrack::Versus), kFade);
    const std::vector<float> heard = mix(fader, kFade + 2000);

    const std::unique_ptr<MusicStream> leaving = open(MusicTrack::Title);
    readSamples(*leaving, kPlayedBefore);
    const std::vector<float> oldTrack = readSamples(*leaving, kFade + 2000);
    const std::unique_ptr<MusicStream> coming = open(MusicTrack::Versus);
    const std::vector<float> newTrack = readSamples(*coming, kFade + 2000);
    for (int i = 0; i < kFade + 2000; ++i) {
        const float rise = std::min(1.0f, static_cast<float>(i + 1) / kFade);
        const float expected = kGain * (oldTrack[i] * (1 - rise) + newTrack[i] * rise);
        ASSERT_NEAR(heard[i], expected, 1e-3f) << "sample " << i;
    }
    EXPECT_EQ(fader.position(), kFade + 2000) << "the new track's place";
}

TEST_F(MusicCrossfade, PausedMusicIsSilentAndKeepsItsPlace) {
    MusicCrossfader fader;
    fader.start(open(MusicTrack::Title), 0);
    mix(fader, 1000);
    fader.setPaused(true);
    const std::vector<float> paused = mix(fader, 5000);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float sample) { return sample == 0.0f; }));
    EXPECT_EQ(fader.position(), 1000);
    fader.setPaused(false);
    mix(fader, 500);
    EXPECT_EQ(fader.position(), 1500);
}

}  // namespace
}  // namespace morvane
