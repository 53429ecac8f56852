// Ten colours that stay apart for every player. Hue alone fails the one man
// in twelve who confuses red and green: to him red, orange, green, yellow and
// lime are all olive, blue, violet and magenta all blue. So the colours also
// spread over lightness and over the blue-yellow axis that such eyes keep: on
// the yellow side red, orange, yellow and lime step up in lightness while
// green stays nearly neutral; on the blue side violet is deepest, then blue,
// magenta and the light cyan; stone is the neutral between the sides. The
// values were tuned by search against the measure the asset tests apply
// (CIEDE2000 between locked cells, with simulated protanopia and
// deuteranopia), keeping each hue near its name and bright enough for the
// dark well.
#include "TilePalette.h"

namespace morvane::assetgen {

namespace {

constexpr std::array<std::uint32_t, kCellColours> kCellColourHex{
    0xEE2B34,  // 1 red (the most frequent kind; player 1)
    0xF26F03,  // 2 orange
    0x60A4FF,  // 3 blue (player 2)
    0x59E4ED,  // 4 cyan
    0x43A66C,  // 5 green (player 3)
    0xEBBD00,  // 6 yellow (player 4)
    0x6525FF,  // 7 violet
    0xEF60C6,  // 8 magenta
    0xB1FF70,  // 9 lime
    0xBDB0A5,  // 10 stone
};

}  // namespace

Rgb cellColour(int colourValue) { return rgbHex(kCellColourHex[colourValue - 1]); }

}  // namespace morvane::assetgen
