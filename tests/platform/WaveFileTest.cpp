// Effects are played in place from their files: the samples found must be
// exactly the data chunk's, whatever chunks stand around it, and a file that
// is not 16-bit mono at the mix rate, or is cut short anywhere, is refused
// without a byte read past its end.
#include "platform/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileBytes.h"
#include "platform/SoundBank.h"

namespace morvane {
namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian, low byte first: 16 gives 10 00 00 00.
void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}
// Only the two low bytes of the int are written, low byte first.
void put16(Bytes& out, int value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}
// Exactly four characters, with no terminator.
void putId(Bytes& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(id[i]));
}
// Byte by byte: g++ 12 mistakes a range insert into a growing vector for an
// overflow.
void putBytes(Bytes& out, const Bytes& bytes) {
    for (unsigned char byte : bytes) out.push_back(byte);
}

// Builds the 24-byte "fmt " chunk. Byte rate is rate times channels times bits over 8, and block
// align is channels times bits over 8. For example, mono 16-bit at 22050 gives 44100 and 2. Tag 1
// is integer PCM and tag 3 is IEEE float.
Bytes format(int channels, int rate, int bits, int tag = 1) {
    Bytes chunk;
    putId(chunk, "fmt ");
    put32(chunk, 16);
    put16(chunk, tag);
    put16(chunk, channels);
    put32(chunk, static_cast<std::uint32_t>(rate));
    put32(chunk, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(chunk, channels * bits / 8);
    put16(chunk, bits);
    return chunk;
}

// The size field holds the unpadded body length, and a RIFF pad byte follows an odd body. A 7-byte
// LIST comes to 8 + 7 + 1 = 16 bytes.
Bytes chunk(const char* id, const Bytes& body) {
    Bytes out;
    putId(out, id);
    put32(out, static_cast<std::uint32_t>(body.size()));
    putBytes(out, body);
    if (body.size() % 2 != 0) out.push_back(0);
    return out;
}

// The RIFF size counts "WAVE" and every chunk, but not the 8-byte RIFF header itself.
Bytes wave(const std::vector<Bytes>& chunks) {
    Bytes body;
    putId(body, "WAVE");
    for (const Bytes& c : chunks) putBytes(body, c);
    Bytes out;
    putId(out, "RIFF");
    put32(out, static_cast<std::uint32_t>(body.size()));
    putBytes(out, body);
    return out;
}

// The two extremes check that samples are read as signed.
const Bytes kSamples = {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80};  // 1, 32767, -32768

TEST(WaveFile, FindsTheDataChunksSamplesPastOtherChunks) {
    // The odd-length LIST before the format checks that the pad byte is skipped. The fact and LIST
    // chunks around the data check that only the data chunk's bytes are taken.
    const Bytes file = wave({chunk("LIST", Bytes(7, 'x')), format(1, kMixRate, 16), chunk("fact", Bytes(4, 0)),
                             chunk("data", kSamples), chunk("LIST", Bytes(3, 'y'))});
    // bytes() gives the view that waveSamples reads.
    const auto held = FileBytes::hold(file);
    std::string problem;
    // On failure the result tests false and problem is set.
    const auto samples = waveSamples(held->bytes(), kMixRate, problem);
    ASSERT_TRUE(samples) << problem;
    EXPECT_EQ(std::vector<std::int16_t>(samples->begin(), samples->end()),
              (std::vector<std::int16_t>{1, 32767, -32768}));
}

TEST(WaveFile, RefusesWhatTheMixDoesNotPlayAndWhatIsCutShort) {
    const Bytes good = wave({format(1, kMixRate, 16), chunk("data", kSamples)});
    // Dropping the last byte leaves the data chunk claiming 6 bytes where only 5 remain.
    Bytes dataPastEnd = good;
    dataPastEnd.resize(dataPastEnd.size() - 1);
    // This file has no data chunk, and a junk header claiming nearly 4 GiB is added after the RIFF
    // size was already written.
    Bytes hugeChunk = wave({format(1, kMixRate, 16)});
    putId(hugeChunk, "junk");
    put32(hugeChunk, 0xFFFFFFF0u);
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"no RIFF", Bytes(good.begin() + 4, good.end())},
        {"stereo", wave({format(2, kMixRate, 16), chunk("data", kSamples)})},
        {"8-bit", wave({format(1, kMixRate, 8), chunk("data", kSamples)})},
        {"another rate", wave({format(1, 22050, 16), chunk("data", kSamples)})},
        {"float", wave({format(1, kMixRate, 16, 3), chunk("data", kSamples)})},
        {"data before its format", wave({chunk("data", kSamples), format(1, kMixRate, 16)})},
        {"format cut short", wave({chunk("fmt ", Bytes(10, 0)), chunk("data", kSamples)})},
        {"data cut short", dataPastEnd},
        {"a chunk longer than the file", hugeChunk},
        {"an odd chunk without its pad byte at the end", wave({format(1, kMixRate, 16), chunk("LIST", {1})})},
    };
    for (const auto& [what, bytes] : cases) {
        Bytes file = bytes;
        // Removing the pad makes the file end right after the odd body, while the RIFF size still
        // counts the pad.
        if (what.starts_with("an odd chunk")) file.pop_back();
        const auto held = FileBytes::hold(file);  // exactly its size: a read past it is caught by the sanitizer
        std::string problem;
        EXPECT_FALSE(waveSamples(held->bytes(), kMixRate, problem)) << what;
        // A refusal must also say why.
        EXPECT_FALSE(problem.empty()) << what;
    }
}

// Each id's variants from first to last inclusive, read from the run folder and mapped from disk,
// must load at the mix rate and hold at least one sample.
TEST(WaveFile, EveryEffectOfTheGameIsPlayable) {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const std::string path =
                std::string(MORVANE_RUN_DIR) + "/" + soundFilePath({static_cast<SoundId>(id), variant});
            std::string problem;
            // On failure map returns null and sets problem.
            const auto file = FileBytes::map(path, problem);
            ASSERT_NE(file, nullptr) << path << ": " << problem;
            const auto samples = waveSamples(file->bytes(), kMixRate, problem);
            ASSERT_TRUE(samples) << path << ": " << problem;
            EXPECT_GT(samples->size(), 0u) << path;
        }
    }
}

}  // namespace
}  // namespace morvane
