// The single game's checksum (FNV-1a 64 over the fields its header lists) and
// where a score ranks among the table's scores.
#include <cstring>

#include "single/SingleGame.h"

namespace morvane {

namespace {

// Standard FNV-1a 64: start from the offset basis, then for each byte XOR it in and multiply by
// the prime.
class Fnv1a {
public:
    // Feeds the word's four bytes low byte first, so the hash does not depend on the host's byte
    // order: 0x01020304 feeds 04, 03, 02, 01.
    void add(std::uint32_t word) {
        for (int byte = 0; byte < 4; ++byte) {
            hash_ ^= (word >> (8 * byte)) & 0xFFu;
            hash_ *= 0x100000001B3ull;
        }
    }
    // A negative int hashes as its two's-complement pattern: -1 feeds four 0xFF bytes.
    void add(int value) { add(static_cast<std::uint32_t>(value)); }
    // A bool takes a whole word, 1 or 0.
    void add(bool value) { add(value ? 1u : 0u); }
    // memcpy rather than std::bit_cast: the web toolchain's library lacks it.
    void add(float value) {
        std::uint32_t bits = 0;
        // Hashing the bit pattern means 0.0f and -0.0f give different checksums.
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The order of the additions is part of the checksum; moving any of them changes every value.
void addBoard(Fnv1a& hash, const Board& board) {
    for (const auto& column : board.cells)
        for (int cell : column) hash.add(cell);
    hash.add(board.pieceX);
    hash.add(board.pieceY);
    for (int cell : board.pieceCells) hash.add(cell);
    hash.add(board.pieceColour);
    hash.add(static_cast<int>(board.phase));
    hash.add(board.nextKind);
    hash.add(board.delay);
    hash.add(board.lockTimer);
    hash.add(board.gravityTimer);
    hash.add(board.frameCount);
    for (const RandomizerSlot& slot : board.randomizer.slots) {
        hash.add(slot.kind);
        hash.add(slot.count);
    }
    hash.add(board.lockEvent);
    hash.add(board.linesCleared);
}

}  // namespace

std::uint64_t SingleGame::checksum() const {
    Fnv1a hash;
    // These figures go in this fixed order, not the header's; reordering changes every checksum.
    for (int value : {phase, timer, mode, menuCursor, score, grade, level, playTime, fallCount, combo, erased, lastGain,
                      lastRows, comboPopup, gradeFlash, gainPopup, continueDigit, nameCursor, wheelChar})
        hash.add(value);
    hash.add(anim);
    hash.add(stackHigh);
    // All kNameLength + 1 characters, the terminator included.
    for (char c : name) hash.add(static_cast<int>(c));
    for (int value : {fader.speed, fader.timer, fader.previous, fader.current}) hash.add(value);
    hash.add(random.state());
    hash.add(boardResetDue);
    addBoard(hash, board);
    return hash.value();
}

}  // namespace morvane
