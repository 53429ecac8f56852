/*
 * Walks a RIFF WAVE file chunk by chunk to find 16-bit mono PCM samples at the wanted rate,
 * returning a span into the caller's bytes rather than a copy; small helpers read little-endian
 * fields at fixed offsets.
 */
#include "platform/WaveFile.h"

#include <bit>
#include <cstring>

namespace morvane {

namespace {

constexpr std::size_t kRiffHeader = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeader = 8;  // id, size
constexpr std::size_t kFormatBytes = 16;
constexpr int kPcm = 1;

// Builds the value byte by byte, so the result does not depend on the host's byte order.
std::uint32_t little32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

int little16(const unsigned char* at) { return at[0] | at[1] << 8; }

bool isId(const unsigned char* at, const char* id) { return std::memcmp(at, id, 4) == 0; }

std::string formatProblem(const unsigned char* format, int sampleRate) {
    // Format chunk offsets: 0 is the format tag, 2 the channel count, 4 the sample rate, 14 the
    // bits per sample.
    const bool pcm16Mono = little16(format) == kPcm && little16(format + 2) == 1 && little16(format + 14) == 16;
    if (!pcm16Mono || little32(format + 4) != static_cast<std::uint32_t>(sampleRate))
        return "not 16-bit mono PCM at " + std::to_string(sampleRate) + " Hz";
    return "";
}

}  // namespace

// Chunks follow one another, each padded to an even length; the format chunk
// must come before the data, as every writer puts it.
std::optional<std::span<const std::int16_t>> waveSamples(std::span<const unsigned char> file, int sampleRate,
                                                         std::string& problem) {
    // The span reinterprets the file's bytes as int16 directly, so only little-endian hosts build.
    static_assert(std::endian::native == std::endian::little, "the samples are used in place");
    if (file.size() < kRiffHeader || !isId(file.data(), "RIFF") || !isId(file.data() + 8, "WAVE")) {
        problem = "not a WAV file";
        return std::nullopt;
    }
    bool formatSeen = false;
    // at can pass the end after padding (size 21, a 1-byte chunk at 12 steps to 22), so it is
    // compared before the subtraction, which would otherwise wrap.
    for (std::size_t at = kRiffHeader; at <= file.size() && file.size() - at >= kChunkHeader;) {
        const unsigned char* chunk = file.data() + at;
        const std::size_t size = little32(chunk + 4);
        // A chunk claiming more than what is left ends the walk.
        if (size > file.size() - at - kChunkHeader) break;
        const unsigned char* body = chunk + kChunkHeader;
        if (isId(chunk, "fmt ")) {
            problem = size < kFormatBytes ? "its format is cut short" : formatProblem(body, sampleRate);
            if (!problem.empty()) return std::nullopt;
            formatSeen = true;
        } else if (isId(chunk, "data")) {
            if (!formatSeen) break;
            // Samples at an odd offset cannot be read in place as int16, so such a file is
            // refused.
            if ((at + kChunkHeader) % alignof(std::int16_t) != 0) break;
            // An odd final byte is dropped by the division.
            return std::span<const std::int16_t>(reinterpret_cast<const std::int16_t*>(body), size / 2);
        }
        at += kChunkHeader + size + size % 2;
    }
    problem = formatSeen ? "no whole data chunk" : "no format before the data";
    return std::nullopt;
}

}  // namespace morvane
