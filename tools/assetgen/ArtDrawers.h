// One function per art image; drawArtImages() names and collects them.
#pragma once

#include "TilePieces.h"
#include "core/Image.h"

namespace morvane::assetgen {

Image drawRankImage();                             // rank.bmp: the grade medals and their flash
Image drawBlankImage();                            // blank.bmp: solid black for fades and panels
Image drawBlocksImage(const PieceShapes& shapes);  // blocks.bmp: cells, glows, sparkles, next pieces
Image drawFrameImage();                            // frame.bmp: the well's frame and its curtain
Image drawLogoImage();                             // logo.bmp
Image drawTitleImage();                            // title.bmp
Image drawScoreBackground();                       // scorebg.bmp, behind the ranking tables
Image drawLogoBackground();                        // logobg.bmp, behind the window settings
Image drawSectionBackground(int section);          // bg00.bmp .. bg11.bmp
Image drawMultiImage();                            // multi.bmp: the versus slot icons and markers
Image drawIconImage();                             // icon.bmp: the window icon
Image drawIconImage(int pixels);                   // the same emblem for the desktop, pixels square

}  // namespace morvane::assetgen
