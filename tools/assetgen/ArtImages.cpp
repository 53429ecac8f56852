// The list of art images with their file names, as the game loads them.
#include <cstdio>

#include "ArtDrawers.h"
#include "Images.h"

namespace morvane::assetgen {

namespace {

constexpr int kSectionBackgrounds = 12;  // bg00.bmp .. bg11.bmp

}  // namespace

Image drawBlankImage() {
    constexpr int kWidth = 512;
    constexpr int kHeight = 256;
    // The one image loaded without a colour key: pure black is meant here.
    return Image(kWidth, kHeight, 0xFF000000u);
}

std::vector<NamedImage> drawArtImages(const RuleTables& rules) {
    std::vector<NamedImage> images;
    images.push_back({"rank.bmp", drawRankImage()});
    images.push_back({"blank.bmp", drawBlankImage()});
    images.push_back({"blocks.bmp", drawBlocksImage(pieceShapesFrom(rules))});
    images.push_back({"frame.bmp", drawFrameImage()});
    images.push_back({"logo.bmp", drawLogoImage()});
    images.push_back({"title.bmp", drawTitleImage()});
    images.push_back({"scorebg.bmp", drawScoreBackground()});
    images.push_back({"logobg.bmp", drawLogoBackground()});
    for (int section = 0; section < kSectionBackgrounds; ++section) {
        char name[16];
        std::snprintf(name, sizeof name, "bg%02d.bmp", section);
        images.push_back({name, drawSectionBackground(section)});
    }
    images.push_back({"multi.bmp", drawMultiImage()});
    images.push_back({"icon.bmp", drawIconImage()});
    return images;
}

}  // namespace morvane::assetgen
