// Where each picture sits inside the game's images: tools/assetgen draws every
// picture at these regions and the drawing code takes it from the same ones,
// so the two can never drift apart. Regions are in texels.
#pragma once

namespace morvane::atlas {

struct Region {
    int x, y, width, height;
};

// A source rectangle past every image's edge: the renderer clamps it to the
// whole image, whatever its size.
inline constexpr int kWholeImage = 5000;  // texels

// blocks.bmp: every picture a board draws.
inline constexpr int kBlocksWidth = 512;
inline constexpr int kBlocksHeight = 128;

// The preview picture of piece kind 0..9.
constexpr Region nextPiece(int kind) { return {40 * (kind + 1), 0, 40, 24}; }
// Picture 0..5 of a flying tile of colour 1..10.
constexpr Region colouredTile(int colour, int picture) { return {8 * colour, 24 + 8 * picture, 8, 8}; }
// A locked cell of value 1..10; value 0 is the empty cell.
constexpr Region lockedTile(int value) { return {8 * value, 72, 8, 8}; }
inline constexpr Region kLockFlash{104, 24, 8, 8};
// Picture 0..7 of the sparkle over a column of parity 0 (even) or 1 (odd).
constexpr Region sparkle(int parity, int picture) { return {112 + 8 * parity, 24 + 8 * picture, 8, 8}; }
// The glow behind a cleared cell, tint 0..3.
constexpr Region smallGlow(int tint) { return {32 + 16 * tint, 88, 9, 10}; }
inline constexpr Region kLargeGlow{0, 88, 16, 16};

// frame.bmp: the well's frame (transparent inside) and the curtain beside it.
inline constexpr Region kWellFrame{0, 0, 96, 176};
inline constexpr Region kCurtain{96, 0, 96, 176};

// words.bmp: the start word grows in over three entry pictures (step 0..2),
// then shows whole; the start sign flashes.
inline constexpr int kStartWordEntrySteps = 3;
constexpr Region startWordEntry(int step) { return {80, 64 + 16 * step, 80, 16}; }
inline constexpr Region kStartWord{80, 112, 80, 16};
constexpr Region startSign(bool flash) { return {160, flash ? 176 : 160, 24, 16}; }

// multi.bmp: the versus pictures of player slot 0..3.
inline constexpr int kMultiWidth = 128;
inline constexpr int kMultiHeight = 64;
constexpr Region slotIcon(int slot) { return {16 * slot, 0, 16, 16}; }
constexpr Region slotTag(int slot) { return {32 * slot, 16, 32, 16}; }
// The garbage cell that stands for a pending row the slot sent.
constexpr Region pendingIcon(int slot) { return {8 * slot, 32, 8, 8}; }
inline constexpr Region kTargetMarker{32, 32, 16, 16};

}  // namespace morvane::atlas
