#include "platform/MusicStream.h"

// vorbisfile.h defines file-reading callbacks as statics, unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace morvane {

namespace {

// vorbisfile reads through these from the mapped bytes, read ahead into the
// system's cache, so the audio thread that decodes never waits for a disk.
std::size_t readBytes(void* into, std::size_t size, std::size_t count, void* source) {
    auto& [bytes, offset] = *static_cast<MusicStreamSource*>(source);
    if (size == 0) return 0;
    const std::size_t given = std::min(size * count, bytes->size() - offset) / size * size;
    if (given == 0) return 0;  // an empty file has no data() to copy from
    std::memcpy(into, bytes->data() + offset, given);
    offset += given;
    return given / size;
}

int seekBytes(void* source, ogg_int64_t to, int whence) {
    auto& [bytes, offset] = *static_cast<MusicStreamSource*>(source);
    const auto size = static_cast<ogg_int64_t>(bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(offset);
    if (whence == SEEK_END) base = size;
    const ogg_int64_t target = base + to;
    if (target < 0 || target > size) return -1;
    offset = static_cast<std::size_t>(target);
    return 0;
}

long tellBytes(void* source) { return static_cast<long>(static_cast<MusicStreamSource*>(source)->offset); }

constexpr ov_callbacks kFromMemory{readBytes, seekBytes, nullptr, tellBytes};

}  // namespace

std::unique_ptr<MusicStream> MusicStream::open(CompressedMusic music, int sampleRate) {
    if (music == nullptr) return nullptr;
    std::unique_ptr<MusicStream> stream(new MusicStream);
    stream->source_.bytes = std::move(music);
    auto file = std::make_unique<OggVorbis_File>();
    if (ov_open_callbacks(&stream->source_, file.get(), nullptr, 0, kFromMemory) != 0) return nullptr;
    stream->file_ = std::move(file);
    const vorbis_info* info = ov_info(stream->file_.get(), -1);
    stream->loopSamples_ = ov_pcm_total(stream->file_.get(), -1);
    if (info == nullptr || info->channels != 1 || info->rate != sampleRate || stream->loopSamples_ <= 0) return nullptr;
    return stream;
}

MusicStream::~MusicStream() {
    if (file_ != nullptr) ov_clear(file_.get());
}

void MusicStream::read(float* out, int samples) {
    int filled = 0;
    while (filled < samples && !failed_) {
        const int decoded = decode(out + filled, samples - filled);
        if (decoded > 0) {
            filled += decoded;
            position_ += decoded;
        } else if (decoded == 0 && ov_pcm_seek(file_.get(), 0) == 0) {
            position_ = 0;  // round the loop: the first sample follows the last
        } else {
            failed_ = true;
        }
    }
    std::fill(out + filled, out + samples, 0.0f);
}

// Some samples, 0 at the end of the loop, negative on an error.
int MusicStream::decode(float* out, int samples) {
    float** channels = nullptr;
    int section = 0;
    const long decoded = ov_read_float(file_.get(), &channels, samples, &section);
    if (decoded <= 0) return static_cast<int>(decoded);
    std::copy(channels[0], channels[0] + decoded, out);
    return static_cast<int>(decoded);
}

}  // namespace morvane
