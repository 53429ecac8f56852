// One music loop kept as its compressed Ogg Vorbis bytes (FileBytes: mapped
// from its file) and decoded only as it plays, a few milliseconds at a time: a decoded loop would hold megabytes
// where the compressed one holds tens of kilobytes. The loop restarts at its
// first sample right after its last, so it runs on without a seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FileBytes.h"

struct OggVorbis_File;

namespace morvane {

// The Ogg file's bytes, shared by the bank that mapped them and every stream
// playing them.
using CompressedMusic = std::shared_ptr<const FileBytes>;

// What vorbisfile reads through: the bytes and its place in them.
struct MusicStreamSource {
    CompressedMusic bytes;
    std::size_t offset = 0;
};

class MusicStream {
public:
    // Null for bytes that are no mono Ogg Vorbis stream at `sampleRate`.
    static std::unique_ptr<MusicStream> open(CompressedMusic music, int sampleRate);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Fills all of `out` (mono, full scale 1), going round the loop as often
    // as needed. Silence after a decoding error, which ends the stream.
    void read(float* out, int samples);
    // Samples from the loop's start to the next one read.
    std::int64_t position() const { return position_; }
    std::int64_t loopSamples() const { return loopSamples_; }

private:
    MusicStream() = default;
    int decode(float* out, int samples);

    MusicStreamSource source_;
    std::unique_ptr<OggVorbis_File> file_;  // set once opened
    bool failed_ = false;
    std::int64_t position_ = 0;
    std::int64_t loopSamples_ = 0;
};

}  // namespace morvane
