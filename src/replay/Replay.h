// A recorded game in memory: where it started (generator, tick count, input
// carry), what came out of it, and the raw input of every frame. The
// file format lives in ReplayFile; recording and playback work on this.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/PieceRandomizer.h"
#include "input/ComputerTurns.h"
#include "input/InputState.h"
#include "input/WireInput.h"

namespace morvane {

// 0..3 are the single-player modes (GameMode); versus has its own value.
enum class ReplayKind : std::uint8_t { Easy = 0, Normal = 1, Master = 2, Death = 3, Versus = 4 };

inline constexpr int kVersusSlotCount = 4;

// What a game came to; playback must arrive at exactly the same.
struct ReplayOutcome {
    std::int32_t score = 0;
    std::int32_t level = 0;
    std::int32_t time = 0;  // frames: the single game's play time, or the length of a versus match
    std::array<std::uint8_t, kVersusSlotCount> wins{};  // versus rounds won per slot

    bool operator==(const ReplayOutcome&) const = default;
};

// What a single-player board carries from one game into the next (reset
// leaves it): a continued game starts from it.
struct BoardCarry {
    std::array<RandomizerSlot, kPieceKinds> randomizer = PieceRandomizer().slots;
    std::int32_t gravityTimer = 0;
    std::int32_t lockTimer = 0;

    bool operator==(const BoardCarry&) const = default;
};

// One frame of the input state. In a frame the pause held, the game stood
// still while the input went on: playback updates the input and steps nothing.
struct ReplayFrame {
    RawButtons input;
    bool sceneHeld = false;

    bool operator==(const ReplayFrame&) const = default;
};

// An online match's input: one record per seat per frame, exactly as the
// rollback session confirmed it, and the stretches in which a computer
// played the seat of a player whose connection went (until they came back,
// or to the end). The match's seed is the replay's seedTicks.
struct SeatStreams {
    std::uint8_t seats = 0;  // the match's seats, 2..kMaxPlayers
    ComputerTurns computerTurns{};
    std::vector<std::array<WireInput, kMaxPlayers>> frames;  // seats past `seats` hold nothing

    bool operator==(const SeatStreams&) const = default;
};

struct Replay {
    ReplayKind kind = ReplayKind::Normal;
    std::uint16_t gameVersion = 0;
    std::uint32_t randomBefore = 0;  // the generator's state before the first piece was drawn
    std::uint32_t seedTicks = 0;     // the tick count the game seeded the generator with
    std::uint64_t rulesHash = 0;     // of the rule files the game was played with
    std::int64_t date = 0;           // seconds since 1970-01-01 UTC
    ReplayOutcome outcome;
    // The game's checksum after its last recorded frame, so that playback
    // proves the whole game and not only its outcome; files written before
    // it was kept have none.
    std::optional<std::uint64_t> finalChecksum;
    InputCarry carry;                   // the input state the first recorded frame started from
    BoardCarry board;                   // the single-player board before the first piece was drawn
    std::vector<ReplayFrame> frames;    // one per recorded frame of a game played here
    std::optional<SeatStreams> online;  // instead of `frames`, for a match played online

    bool operator==(const Replay&) const = default;
};

}  // namespace morvane
