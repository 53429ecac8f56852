// Tests of the image check before decoding: headers that claim pictures far
// beyond the game's are refused from a few bytes, naming what is wrong, and
// every size the game may use still loads.
#include "platform/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/BmpHeader.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

void put(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
    if (bytes.size() < at + count) bytes.resize(at + count, '\0');
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A file header and a 40-byte information header, then `pixels` bytes.
std::string bmp(std::int32_t width, std::int32_t height, int bits, int compression, const std::string& pixels) {
    std::string bytes = "BM";
    const std::uint32_t paletteBytes = bits <= 8 ? 4u << bits : 0;
    const std::uint32_t offset = 54 + paletteBytes;
    put(bytes, 2, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    put(bytes, 10, offset, 4);
    put(bytes, 14, 40, 4);
    put(bytes, 18, static_cast<std::uint32_t>(width), 4);
    put(bytes, 22, static_cast<std::uint32_t>(height), 4);
    put(bytes, 26, 1, 2);
    put(bytes, 28, static_cast<std::uint32_t>(bits), 2);
    put(bytes, 30, static_cast<std::uint32_t>(compression), 4);
    put(bytes, 34, static_cast<std::uint32_t>(pixels.size()), 4);
    bytes.resize(offset, '\0');
    return bytes + pixels;
}

// The old 12-byte core header with 16-bit sides.
std::string coreBmp(std::uint16_t width, std::uint16_t height) {
    std::string bytes = "BM";
    put(bytes, 14, 12, 4);
    put(bytes, 18, width, 2);
    put(bytes, 20, height, 2);
    put(bytes, 22, 1, 2);
    put(bytes, 24, 24, 2);
    return bytes;
}

TEST(BmpHeader, SidesOutsideOneTo2048AreRefusedFromTheHeaderAlone) {
    struct Case {
        const char* what;
        std::string start;
        const char* problem;  // nullptr: fit to decode
    };
    const std::vector<Case> cases = {
        {"a game image", bmp(1024, 8, 24, 0, ""), nullptr},
        {"the largest side", bmp(2048, 2048, 32, 0, ""), nullptr},
        {"top-down rows", bmp(16, -16, 24, 0, ""), nullptr},
        {"core header", coreBmp(64, 32), nullptr},
        {"too wide", bmp(40210, 262144, 24, 0, ""), "width 40210 is not within 1..2048"},
        {"too tall", bmp(4, 134217728, 8, 1, ""), "height 134217728 is not within 1..2048"},
        {"one past the bound", bmp(2049, 1, 24, 0, ""), "width 2049 is not within 1..2048"},
        {"no width", bmp(0, 8, 24, 0, ""), "width 0 is not within 1..2048"},
        {"most negative height", bmp(8, INT32_MIN, 24, 0, ""), "height 2147483648 is not within 1..2048"},
        {"negative width", bmp(-8, 8, 24, 0, ""), "width -8 is not within 1..2048"},
        {"core header too wide", coreBmp(65535, 1), "width 65535 is not within 1..2048"},
        {"cut in the sides", bmp(16, 16, 24, 0, "").substr(0, 24), "too short for a BMP header"},
        {"no BMP", "GIF89a", "not a BMP file"},
        {"empty", "", "not a BMP file"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> problem = bmpHeaderProblem(c.start);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << c.what << ": " << *problem;
        } else {
            EXPECT_EQ(problem.value_or("fit"), c.problem) << c.what;
        }
    }
}

// A 61-byte file claiming 40210 x 262144 and a 190-byte run-length-coded one
// claiming 4 x 134 million pixels: without the check each would ask for
// gigabytes before failing or loading.
TEST(ImageFile, TinyFilesClaimingHugePicturesAreRefusedBeforeDecoding) {
    test::TempDir dir;
    const std::string rle(190 - 54 - 64, '\0');  // after the headers and 16 colours
    const std::pair<std::string, std::string> files[] = {
        {bmp(40210, 262144, 24, 0, std::string(7, '\x7f')), "width 40210 is not within 1..2048"},
        {bmp(4, 134217728, 4, 2, rle), "height 134217728 is not within 1..2048"},
    };
    for (const auto& [bytes, problem] : files) {
        const std::string path = dir.file("huge.bmp");
        std::ofstream(path, std::ios::binary) << bytes;
        std::string error;
        EXPECT_FALSE(decodeBmpFile(path, error));
        EXPECT_EQ(error, problem);
    }
}

TEST(ImageFile, APictureOfTheLargestSideStillLoads) {
    test::TempDir dir;
    const std::string path = dir.file("large.bmp");
    std::ofstream(path, std::ios::binary) << bmp(kMaxImageSide, 2, 32, 0, std::string(kMaxImageSide * 2 * 4, '\x40'));
    std::string error;
    const std::optional<Image> image = decodeBmpFile(path, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, kMaxImageSide);
    EXPECT_EQ(image->at(kMaxImageSide - 1, 1), 0xFF404040u);
}

}  // namespace
}  // namespace morvane
