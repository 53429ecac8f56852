// BMP files start with a 14-byte file header ("BM", sizes, pixel offset) and
// an information header whose own size tells its layout: 12 bytes for the old
// core header with 16-bit sides, 40 or more for the others with 32-bit sides
// (a negative height means rows from the top).
#include "core/BmpHeader.h"

#include <cstdint>

namespace morvane {

namespace {

constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kSidesAt = 18;
constexpr std::uint32_t kCoreHeaderSize = 12;

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<std::string> sideProblem(const char* name, std::int64_t side) {
    if (side >= 1 && side <= kMaxImageSide) return std::nullopt;
    return std::string(name) + " " + std::to_string(side) + " is not within 1.." + std::to_string(kMaxImageSide);
}

}  // namespace

std::optional<std::string> bmpHeaderProblem(std::string_view start) {
    if (start.size() < 2 || start.substr(0, 2) != "BM") return "not a BMP file";
    if (start.size() < kInfoSizeAt + 4) return "too short for a BMP header";
    const bool core = littleEndian(start, kInfoSizeAt, 4) == kCoreHeaderSize;
    const int sideBytes = core ? 2 : 4;
    if (start.size() < kSidesAt + 2 * sideBytes) return "too short for a BMP header";
    std::int64_t width = littleEndian(start, kSidesAt, sideBytes);
    std::int64_t height = littleEndian(start, kSidesAt + sideBytes, sideBytes);
    if (!core) {
        width = static_cast<std::int32_t>(width);
        height = static_cast<std::int32_t>(height);
        if (height < 0) height = -height;
    }
    if (std::optional<std::string> problem = sideProblem("width", width)) return problem;
    return sideProblem("height", height);
}

}  // namespace morvane
