/*
 * Encodes a mono sample buffer as an Ogg Vorbis file with libvorbis's VBR encoder. OggEncoder
 * holds all the libvorbis and libogg state. Its constructor sets up the encoder and writes the
 * three header packets. Each encode call feeds in samples and writes every page that is finished,
 * and a final empty call closes the stream. writeOgg drives it in fixed blocks and returns whether
 * the file stream stayed good.
 */
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <fstream>

#include "SoundFiles.h"

namespace soundgen {

namespace {

constexpr float kQuality = 0.2f;     // Vorbis quality, -0.1..1: about 64 kbit/s for mono
constexpr int kSerialNumber = 1975;  // fixed, so the stream's bytes repeat
constexpr int kBlock = 1024;         // samples handed to the encoder at a time

class OggEncoder {
public:
    explicit OggEncoder(std::ofstream& out) : out_(&out) {
        vorbis_info_init(&info_);
        // If this fails, only info_ has been initialized. The destructor then clears just that,
        // and ok_ guards every other use.
        ok_ = vorbis_encode_init_vbr(&info_, 1, kSampleRate, kQuality) == 0;
        if (!ok_) return;
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, kSerialNumber);
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &commentHeader);
        ogg_stream_packetin(&stream_, &codeHeader);
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) writePage(page);
    }
    ~OggEncoder() {
        if (!ok_) {
            vorbis_info_clear(&info_);
            return;
        }
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    OggEncoder(const OggEncoder&) = delete;
    OggEncoder& operator=(const OggEncoder&) = delete;

    bool ok() const { return ok_; }

    // An empty block ends the stream.
    void encode(const float* samples, int count) {
        // A zero count still reaches vorbis_analysis_wrote, which marks the end of input and lets
        // blockout drain the last blocks.
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp_, count);
            // Only channel 0 is filled because the encoder was set up for one channel.
            for (int i = 0; i < count; ++i) buffer[0][i] = samples[i];
        }
        vorbis_analysis_wrote(&dsp_, count);
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) writePage(page);
            }
        }
    }

private:
    void writePage(const ogg_page& page) {
        out_->write(reinterpret_cast<const char*>(page.header), page.header_len);
        out_->write(reinterpret_cast<const char*>(page.body), page.body_len);
    }

    std::ofstream* out_;
    bool ok_ = false;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
};

}  // namespace

bool writeOgg(const std::string& path, const Samples& samples) {
    std::ofstream out(path, std::ios::binary);
    OggEncoder encoder(out);
    if (!encoder.ok()) return false;
    // With 2500 samples this hands over blocks of 1024, 1024 and 452, then the empty block that
    // ends the stream.
    for (std::size_t i = 0; i < samples.size(); i += kBlock)
        encoder.encode(samples.data() + i, static_cast<int>(std::min<std::size_t>(kBlock, samples.size() - i)));
    encoder.encode(nullptr, 0);
    return static_cast<bool>(out);
}

}  // namespace soundgen
