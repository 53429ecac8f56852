// Image indices into the game's texture table. Each entry of the table holds
// the renderer slot of that image, or -1 when its file was missing.
#pragma once

#include <array>

namespace morvane {

inline constexpr int kTextureIdCount = 64;
using TextureIds = std::array<int, kTextureIdCount>;

enum ImageIndex : int {
    IMG_RANK = 0,
    IMG_BLANK = 1,
    IMG_FONT = 2,
    IMG_FONT_EX = 3,
    IMG_BLOCKS = 4,
    IMG_LOGO = 5,
    IMG_TITLE = 6,
    IMG_WORDS = 7,
    IMG_FRAME = 8,
    IMG_BG00 = 9,  // bg00..bg11 at 9..20
    IMG_SCOREBG = 26,
    IMG_FONT_BIG = 27,
    IMG_FONT16 = 28,
    IMG_WHITEFONT = 29,
    IMG_LOGOBG = 30,
    IMG_FONT_GRAY = 31,
    IMG_MULTI = 32,
};

inline constexpr int kBackgroundCount = 12;

}  // namespace morvane
