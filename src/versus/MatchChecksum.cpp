// The match's checksum: FNV-1a 64 over the fields listed in VersusMatch.h,
// each as a 32-bit number in a fixed order, so two machines that agree on the
// state agree on the sum.
#include <cstdint>

#include "versus/VersusMatch.h"

namespace morvane {

namespace {

// Each number is cut to 32 bits and fed in byte by byte, lowest byte first: XOR with the byte,
// then multiply by the FNV prime, starting from the offset basis.
class Fnv1a {
public:
    // The fold adds its arguments left to right, so the order of arguments in each call is part of
    // the sum.
    template <typename... Numbers>
    void operator()(Numbers... numbers) {
        (add(static_cast<std::uint32_t>(numbers)), ...);
    }
    std::uint64_t value() const { return value_; }

private:
    void add(std::uint32_t number) {
        for (int byte = 0; byte < 4; ++byte) value_ = (value_ ^ ((number >> (8 * byte)) & 0xFFu)) * 0x100000001b3ULL;
    }
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// Cells column by column, then the falling piece, the randomizer, the timers and the garbage
// queue.
void mixWell(Fnv1a& mix, const Board& board) {
    for (const auto& column : board.cells)
        for (int cell : column) mix(cell);
    mix(board.pieceX, board.pieceY, board.pieceColour, static_cast<int>(board.phase), board.nextKind);
    for (int cell : board.pieceCells) mix(cell);
    for (const RandomizerSlot& slot : board.randomizer.slots) mix(slot.kind, slot.count);
    mix(board.delay, board.lockTimer, board.gravityTimer, board.frameCount);
    for (int place : board.garbage.places) mix(place);
    mix(board.linesCleared, board.lockEvent);
}

}  // namespace

std::uint64_t VersusMatch::checksum() const {
    Fnv1a mix;
    mix(static_cast<int>(phase), timer, speedRow, backgroundFrames_, repeatFrame, static_cast<int>(nextStrength),
        random.state());
    // Seat numbers are mixed only when online seats exist.
    if (onlineSeats > 0) {
        mix(onlineSeats);
        for (const Random& well : seatRandom) mix(static_cast<int>(well.state()));
    }
    for (const VersusPlayer& player : players) {
        mix(player.target, player.wins, static_cast<int>(player.panelState), player.comboFlag);
        mixWell(mix, player.board);
    }
    for (const std::optional<ComputerSeat>& seat : computers) {
        // The presence flag goes in before a seat's contents, so an empty seat and a filled one
        // never mix alike.
        mix(seat.has_value());
        if (!seat) continue;
        seat->pilot.mixInto(mix);
        mix(seat->buttons.held, seat->nextBits);
        for (int stage : seat->buttons.history) mix(stage);
    }
    return mix.value();
}

}  // namespace morvane
