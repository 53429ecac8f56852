// The art images as assetgen leaves them in the run folder and the game
// decodes them: sizes the drawing code relies on, no colour-key holes in
// opaque pictures, cell tiles that tessellate the well and survive the empty
// tiles drawn after them, a frame that hides no visible cell, and next-piece
// pictures that match the shipped rule data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ImageFile.h"

namespace morvane {
namespace {

constexpr int kTile = 8;  // a cell tile is 8 x 8; columns 6 apart, half-rows 4
constexpr int kColumnStep = 6;
constexpr int kHalfRow = 4;

// The hexagon a cell covers, per tile row: first and last covered column.
constexpr std::array<std::pair<int, int>, kTile> kCellSpans{
    {{2, 5}, {1, 6}, {1, 6}, {0, 7}, {0, 7}, {1, 6}, {1, 6}, {2, 5}}};

bool inCell(int x, int y) { return y >= 0 && y < kTile && x >= kCellSpans[y].first && x <= kCellSpans[y].second; }

Image loadRunImage(const std::string& file) {
    std::string error;
    std::optional<Image> image = decodeBmpFile(std::string(MORVANE_RUN_DIR) + "/image/" + file, error);
    EXPECT_TRUE(image.has_value()) << file << ": " << error;
    return image ? *image : Image();
}

bool isInk(std::uint32_t pixel) { return (pixel & 0xFFFFFFu) != 0; }  // black is the colour key

using PixelSet = std::set<std::pair<int, int>>;

// The inked pixels of a rectangle, moved so the topmost-leftmost box corner is (0, 0).
PixelSet inkShape(const Image& image, int x, int y, int w, int h) {
    PixelSet ink;
    int left = w;
    int top = h;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            if (isInk(image.at(x + px, y + py))) {
                ink.insert({px, py});
                left = std::min(left, px);
                top = std::min(top, py);
            }
        }
    }
    PixelSet moved;
    for (const auto& [px, py] : ink) {
        moved.insert({px - left, py - top});
    }
    return moved;
}

struct SizeCase {
    const char* file;
    int width;
    int height;
};

constexpr std::array<SizeCase, 22> kArtSizes{{
    {"rank.bmp", 512, 32},  {"blank.bmp", 512, 256}, {"blocks.bmp", 512, 128},  {"frame.bmp", 256, 256},
    {"logo.bmp", 64, 32},   {"title.bmp", 512, 256}, {"scorebg.bmp", 512, 256}, {"logobg.bmp", 512, 256},
    {"bg00.bmp", 512, 256}, {"bg01.bmp", 512, 256},  {"bg02.bmp", 512, 256},    {"bg03.bmp", 512, 256},
    {"bg04.bmp", 512, 256}, {"bg05.bmp", 512, 256},  {"bg06.bmp", 512, 256},    {"bg07.bmp", 512, 256},
    {"bg08.bmp", 512, 256}, {"bg09.bmp", 512, 256},  {"bg10.bmp", 512, 256},    {"bg11.bmp", 512, 256},
    {"multi.bmp", 128, 64}, {"icon.bmp", 32, 32},
}};

TEST(ArtImages, EveryImageHasTheSizeItsRegionsAssume) {
    for (const SizeCase& c : kArtSizes) {
        const Image image = loadRunImage(c.file);
        EXPECT_EQ(image.width, c.width) << c.file;
        EXPECT_EQ(image.height, c.height) << c.file;
    }
}

// A black pixel in a full-screen picture would be a hole showing the picture beneath.
TEST(ArtImages, FullScreenPicturesHaveNoColourKeyPixels) {
    for (const SizeCase& c : kArtSizes) {
        const std::string file = c.file;
        if (c.width != 512 || c.height != 256 || file == "blank.bmp") {
            continue;
        }
        const Image image = loadRunImage(file);
        const auto holes = std::count_if(image.pixels.begin(), image.pixels.end(), [](auto p) { return !isInk(p); });
        EXPECT_EQ(holes, 0) << file;
    }
}

// The window manager shows what lies behind the icon's clear corners.
TEST(ArtImages, WindowIconIsClearAtItsCornersAndDrawnInTheMiddle) {
    const Image icon = loadRunImage("icon.bmp");
    ASSERT_EQ(icon.width, 32);
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) {
        EXPECT_FALSE(isInk(icon.at(x, y))) << x << "," << y;
    }
    EXPECT_TRUE(isInk(icon.at(16, 16)));
}

TEST(ArtImages, BlankIsSolidBlack) {
    const Image blank = loadRunImage("blank.bmp");
    EXPECT_TRUE(std::none_of(blank.pixels.begin(), blank.pixels.end(), isInk));
}

class BlocksSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sheet_ = loadRunImage("blocks.bmp"); }
    static Image sheet_;
};

Image BlocksSheet::sheet_;

// Tiles that cover exactly the hexagon fit their neighbours without gaps or overlaps.
TEST_F(BlocksSheet, CellTilesCoverExactlyTheHexagon) {
    std::vector<std::pair<int, int>> tiles{{104, 24}};  // the lock flash
    for (int colour = 1; colour <= 10; ++colour) {
        tiles.push_back({8 * colour, 72});  // locked cell
        for (int frame = 0; frame < 6; ++frame) {
            tiles.push_back({8 * colour, 24 + 8 * frame});
        }
    }
    for (const auto& [left, top] : tiles) {
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                EXPECT_EQ(isInk(sheet_.at(left + x, top + y)), inCell(x, y)) << "tile at " << left << "," << top;
            }
        }
    }
}

// The board draws the empty tile at every half-row after the cells of the
// half-rows above: at the next column of the same half-row and at the three
// columns of the next half-row. None of those may paint over a locked cell.
TEST_F(BlocksSheet, EmptyTileLeavesLockedCellsDrawnBeforeItWhole) {
    const std::array<std::pair<int, int>, 4> laterOffsets{{{6, 0}, {-6, 4}, {0, 4}, {6, 4}}};
    for (const auto& [dx, dy] : laterOffsets) {
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                if (isInk(sheet_.at(x, 72 + y))) {
                    EXPECT_FALSE(inCell(x + dx, y + dy)) << "empty-tile pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(BlocksSheet, EmptyTileMarksTheLattice) { EXPECT_FALSE(inkShape(sheet_, 0, 72, kTile, kTile).empty()); }

std::vector<int> readNumbers(const std::string& file) {
    std::ifstream in(std::string(MORVANE_SOURCE_DIR) + "/data/" + file);
    std::vector<int> numbers;
    for (int n = 0; in >> n;) {
        numbers.push_back(n);
    }
    return numbers;
}

// The pixels of a shape's cells placed on the well's grid, as the board draws them.
PixelSet expectedPicture(const std::vector<int>& rotation, const std::vector<int>& shapeCells) {
    Image canvas(64, 64, 0);
    for (const int index : shapeCells) {
        const int left = 24 + kColumnStep * rotation[4 * index];
        const int top = 24 + kHalfRow * rotation[4 * index + 1];
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                if (inCell(x, y)) {
                    canvas.at(left + x, top + y) = 0xFFFFFFFFu;
                }
            }
        }
    }
    return inkShape(canvas, 0, 0, 64, 64);
}

TEST_F(BlocksSheet, NextPiecePicturesShowTheShippedShapes) {
    const std::vector<int> rotation = readNumbers("rotation.dat");
    const std::vector<int> shapes = readNumbers("blockdef.dat");
    ASSERT_GE(rotation.size(), 76u);
    ASSERT_GE(shapes.size(), 40u);
    for (int kind = 0; kind < 10; ++kind) {
        const std::vector<int> cells(shapes.begin() + 4 * kind, shapes.begin() + 4 * kind + 4);
        EXPECT_EQ(inkShape(sheet_, 40 * (kind + 1), 0, 40, 24), expectedPicture(rotation, cells)) << "kind " << kind;
    }
}

// Every pixel of the visible rows' cells must stay clear in the frame; the
// frame's own border is solid.
TEST(ArtImages, WellFrameHidesNoVisibleCell) {
    const Image frame = loadRunImage("frame.bmp");
    for (int column = 0; column < 13; ++column) {
        for (int row = 0; row < 20; ++row) {
            const int left = 8 + kColumnStep * column;
            const int top = 4 + kHalfRow * (2 * row + column % 2);
            for (int y = 0; y < kTile; ++y) {
                for (int x = 0; x < kTile; ++x) {
                    if (inCell(x, y)) {
                        EXPECT_FALSE(isInk(frame.at(left + x, top + y))) << "column " << column << " row " << row;
                    }
                }
            }
        }
    }
    for (int x = 0; x < 96; ++x) {
        EXPECT_TRUE(isInk(frame.at(x, 0)) && isInk(frame.at(x, 175))) << x;
    }
}

TEST(ArtImages, CurtainIsOpaque) {
    const Image frame = loadRunImage("frame.bmp");
    for (int y = 0; y < 176; ++y) {
        for (int x = 96; x < 192; ++x) {
            ASSERT_TRUE(isInk(frame.at(x, y))) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace morvane
