/*
 * Writes samples as a 16-bit mono PCM WAV with the standard 44-byte header, writing every field
 * little-endian through put16 and put32.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "SoundFiles.h"

namespace soundgen {

namespace {

void put16(std::ofstream& out, int value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t value) {
    put16(out, static_cast<int>(value & 0xFFFF));
    put16(out, static_cast<int>(value >> 16));
}

std::int16_t toPcm(float sample) {
    // Samples are clamped first, so 1.0 maps to 32767 and -1.0 to -32767. 0.5 gives 16383.5, which
    // is rounded to 16384.
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

bool writeWav(const std::string& path, const Samples& samples) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);  // bytes per second
    put16(out, 2);                // bytes per frame
    put16(out, 16);               // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (float sample : samples) put16(out, toPcm(sample));
    return static_cast<bool>(out);
}

}  // namespace soundgen
