// The size check a BMP file passes before it is decoded. A header of a few
// bytes can claim a picture of billions of pixels; the decoder would try to
// allocate it all, so such a file is refused from its header alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Every image of the game fits, and so does replacement art of four times
// that resolution. 2048 x 2048 also caps a compressed picture, whose file size
// says nothing about its pixel count.
inline constexpr int kMaxImageSide = 2048;  // pixels

// Bytes of the file's start that the check needs; fewer is fine for a file
// that is itself shorter.
inline constexpr std::size_t kBmpHeaderBytes = 26;

// What makes the file unfit to decode, judged from its first bytes; nothing
// when its width and height lie within 1..kMaxImageSide.
std::optional<std::string> bmpHeaderProblem(std::string_view start);

}  // namespace morvane
