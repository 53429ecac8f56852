// The sound files as soundgen leaves them in the run folder: one for every cue
// the game can ask for, each a clean mono clip (silent ends, below full scale,
// no DC), effects that rise where the game means them to, and a music loop per
// track.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/SoundCue.h"

namespace morvane {
namespace {

constexpr std::size_t kWavHeader = 44;  // soundgen writes the plain 44-byte PCM header
constexpr int kFullScale = 32767;

std::optional<std::vector<std::int16_t>> readWav(const std::string& relativePath) {
    std::ifstream file(std::string(MORVANE_RUN_DIR) + "/" + relativePath, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() <= kWavHeader || std::string(bytes.data(), 4) != "RIFF") return std::nullopt;
    std::vector<std::int16_t> samples((bytes.size() - kWavHeader) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[kWavHeader + 2 * i]) |
                                               (static_cast<unsigned char>(bytes[kWavHeader + 2 * i + 1]) << 8));
    return samples;
}

// Upward zero crossings per sample: a rough pitch, enough to order two tones.
double crossingRate(const std::vector<std::int16_t>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    return static_cast<double>(crossings) / static_cast<double>(samples.size());
}

TEST(SoundFiles, EveryCueHasACleanClip) {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const std::string path = soundFilePath({static_cast<SoundId>(id), variant});
            SCOPED_TRACE(path);
            const std::optional<std::vector<std::int16_t>> samples = readWav(path);
            ASSERT_TRUE(samples.has_value());
            ASSERT_FALSE(samples->empty());
            EXPECT_EQ(samples->front(), 0) << "starts without a click";
            EXPECT_EQ(samples->back(), 0) << "ends without a click";
            double sum = 0;
            int peak = 0;
            for (std::int16_t s : *samples) {
                sum += s;
                peak = std::max(peak, std::abs(static_cast<int>(s)));
            }
            EXPECT_LT(peak, kFullScale / 2) << "leaves headroom for sounds played together";
            EXPECT_LT(std::abs(sum / static_cast<double>(samples->size())), kFullScale * 0.001) << "no DC";
        }
    }
}

TEST(SoundFiles, CombosRiseWithTheChain) {
    double previous = 0;
    for (int chain = 2; chain <= soundVariants(SoundId::Combo).last; ++chain) {
        const std::optional<std::vector<std::int16_t>> samples = readWav(soundFilePath({SoundId::Combo, chain}));
        ASSERT_TRUE(samples.has_value());
        const double rate = crossingRate(*samples);
        EXPECT_GT(rate, previous) << "chain " << chain;
        previous = rate;
    }
}

TEST(SoundFiles, EveryTrackHasItsMusic) {
    for (int track = 1; track < kMusicTrackCount; ++track) {
        const std::string path = std::string(MORVANE_RUN_DIR) + "/" + musicFilePath(static_cast<MusicTrack>(track));
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 10'000u) << path;
    }
}

}  // namespace
}  // namespace morvane
