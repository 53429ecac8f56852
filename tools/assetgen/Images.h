// The images the game loads from ./image/, drawn in code. Two families: the
// fonts with the words picture (lettering), and the art (tiles, frames,
// backgrounds, logo, title, icons).
#pragma once

#include <string>
#include <vector>

#include "board/RuleTables.h"
#include "core/Image.h"

namespace morvane::assetgen {

struct NamedImage {
    std::string file;  // e.g. "font.bmp"
    Image image;
};

// font.bmp, whitefont.bmp, font_gray.bmp, font_ex.bmp, font_big.bmp,
// font16.bmp and words.bmp.
std::vector<NamedImage> drawLetteringImages();

// rank.bmp, blank.bmp, blocks.bmp, frame.bmp, logo.bmp, title.bmp,
// scorebg.bmp, logobg.bmp, multi.bmp, icon.bmp and bg00.bmp..bg11.bmp. The next-piece
// pictures show the shapes of the rule tables.
std::vector<NamedImage> drawArtImages(const RuleTables& rules);

}  // namespace morvane::assetgen
