// The versus game as one value: up to four players in 80-pixel columns play
// rounds against each other. A join count-down gathers the players, a round
// lasts until one of them is left, and cleared rows become garbage in an
// opponent's well. When fewer than two players join, the match fades out.
//
// step() advances one frame from the frame's merged buttons and returns its
// sounds; nothing else of the outside is read, so a copy stepped with the same
// inputs stays equal to the original. The computer players live inside: their
// plans, and the buttons they press, which reach their wells a frame after
// they were decided, as a pad's reading would. What a frame showed is kept
// beside the state (the phase and timer it ran, each column as it was drawn),
// because the match moves on within the frame after drawing a column; the
// view (versusview/VersusView.h) draws only from the value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "board/RuleTables.h"
#include "bot/BotPilot.h"
#include "bot/BotStrength.h"
#include "core/FrameCues.h"
#include "core/Random.h"
#include "input/FrameInput.h"
#include "input/PlayerButtons.h"
#include "versus/GarbageTable.h"
#include "versus/VersusPlayer.h"

namespace morvane {

class BotWorkspace;

enum class VersusPhase : std::int32_t {
    Setup = 0,      // 1 frame
    FadeIn = 1,     // 33 frames
    Join = 2,       // up to 900 frames
    Countdown = 3,  // 120 frames
    Play = 4,       // until one player is left
    RoundOver = 5,  // 241 frames
    FadeOut = 16,   // 33 frames
    Leave = 17,     // 1 frame
};

inline constexpr int kFramesPerJoinDigit = 90;  // 1.5 s per digit, 9 down to 0
inline constexpr int kFirstJoinDigit = 9;
inline constexpr int kJoinOver = -1;
inline constexpr int kCountdownDigitsEnd = 90;  // count-down frame from which the start sign shows

// The join's digit in its frame `timer`; kJoinOver once its time is up.
int joinDigit(int timer);

// A computer in its seat: its pilot, the buttons its slot holds this frame,
// and the bits it decided after the last frame for the next one.
struct ComputerSeat {
    BotPilot pilot;
    PlayerButtons buttons;
    int nextBits = 0;

    bool operator==(const ComputerSeat&) const = default;
};

// The wells as a frame drew them just before they were made ready for the
// next round. Shared, never changed: copies of a match share one picture.
struct EndedRoundWells {
    std::shared_ptr<const std::array<Board, kVersusSlots>> wells;

    bool operator==(const EndedRoundWells& other) const {
        return wells == other.wells || (wells && other.wells && *wells == *other.wells);
    }
};

// A column as the last frame drew it.
struct ColumnPicture {
    PanelState panel = PanelState::Ready;  // the state whose panel and text were drawn
    bool seatLabel = false;                // a computer's "COMPUTER" under the text
    int wins = 0;
    std::array<int, kGarbagePlaces> garbage{};  // the queue as the pending-garbage icons showed it

    bool operator==(const ColumnPicture&) const = default;
};

class VersusMatch {
public:
    // The copies of a match share its rule tables. Without rule tables the
    // wells cannot play and the match leaves in its first frame.
    explicit VersusMatch(std::shared_ptr<const RuleTables> rules = nullptr) : rules_(std::move(rules)) {}

    // Where the match starts: the generator as the game hands it over (it is
    // seeded in the first frame from that frame's ticks) and the input's frame
    // count before the first frame, whose parity the computers' auto-repeat
    // follows.
    void begin(const Random& gameGenerator, int inputFrameCount);

    // One frame. `workspace` lends the computers their planners; without one
    // the frame plans in a workspace of its own (the same plans, made slower).
    FrameCues step(const FrameInput& input, BotWorkspace& workspace);
    FrameCues step(const FrameInput& input);

    // A frame the pause held: the match stands still, but the computers'
    // buttons are sampled again as a pad's would be.
    void holdFrame();

    // Played online by `seats` machines' players: the seats beyond sit out,
    // and every well draws its pieces from a generator of its own, seeded
    // from the match's seed (the first frame's ticks) and its seat, so one
    // player's late input corrected by a rollback never changes the pieces
    // of another. Called before the first frame.
    void playOnline(int seats);
    // The seat's player is gone: from this frame a computer of medium
    // strength plays it.
    void seatToComputer(int slot);
    // The seat's player came back: from this frame its buttons play it again,
    // from wherever the computer left the well.
    void seatToPlayer(int slot);

    // FNV-1a 64 over what decides the next frames: phase, timer, speed row,
    // background frames, the repeat parity, the next strength, the generator
    // (online also the seat count and every well's own generator);
    // per slot the target, wins, panel state, combo flag and the well (grid,
    // piece position, cells, colour and phase, next kind, randomizer slots,
    // delay, lock, gravity and frame counters, garbage queue, rows cleared and
    // lock event); per computer its pilot (strength, stage, countdown, plan,
    // progress, lapse generator), held bits and history, and next bits. The
    // picture of the last frame and the particles are left out: they never
    // change what happens next.
    std::uint64_t checksum() const;

    bool operator==(const VersusMatch&) const = default;

    VersusPhase currentPhase() const { return phase; }
    // The phase and timer the last frame ran: what it showed.
    VersusPhase shownPhase() const { return shownPhase_; }
    int shownTimer() const { return shownTimer_; }
    // True once the match has run its last frame.
    bool over() const { return shownPhase_ == VersusPhase::Leave; }

    int countSlots(PanelState state) const;
    // The first slot after `start` (cyclically) that is playing and is not
    // `self`; `start` itself when there is none.
    int nextOpponent(int self, int start) const;

    const std::optional<ComputerSeat>& computer(int slot) const { return computers[slot]; }
    // The strength the next computer seated gets.
    BotStrength nextComputerStrength() const { return nextStrength; }
    const ColumnPicture& shownColumn(int slot) const { return shown_[slot]; }
    // Frames the background has shown, counted as far as its fade needs.
    int backgroundFrames() const { return backgroundFrames_; }
    const Random& generator() const { return random; }
    const RuleTables* rules() const { return rules_.get(); }
    // The wells as the last frame drew them when the round ended in it (the
    // wells were then made ready for the next round); null in other frames.
    const std::array<Board, kVersusSlots>* endedRoundWells() const { return endedRound_.wells.get(); }

    VersusPhase phase = VersusPhase::Setup;
    int timer = 0;
    int speedRow = 0;
    std::array<VersusPlayer, kVersusSlots> players{};
    std::array<std::optional<ComputerSeat>, kVersusSlots> computers{};
    BotStrength nextStrength = BotStrength::Easy;
    Random random;                                  // the match's generator, shared by every well
    bool repeatFrame = true;                        // the parity of the computers' next button sample
    int onlineSeats = 0;                            // 0: a match in one room, with one generator for every well
    std::array<Random, kVersusSlots> seatRandom{};  // online: each well's own generator

private:
    void setupPhase(const FrameInput& input);
    void fadeInPhase(const FrameInput& input, FrameCues& cues);
    void joinPhase(const FrameInput& input, FrameCues& cues);
    void countdownPhase(const FrameInput& input, FrameCues& cues);
    void playPhase(const FrameInput& input, FrameCues& cues);
    void roundOverPhase(const FrameInput& input, FrameCues& cues);
    void fadeOutPhase(FrameCues& cues);
    void enterPhase(VersusPhase next);

    // The columns, each stepping its own slot, and the background behind them.
    void stepColumns(const FrameInput& input, FrameCues& cues);
    void stepColumn(int slot, const BoardControls& controls, int pressed, FrameCues& cues);
    void stepPlaying(int slot, const BoardControls& controls, FrameCues& cues);
    void sendGarbage(int slot, FrameCues& cues);
    void showBackground();

    Random& wellRandom(int slot) { return onlineSeats > 0 ? seatRandom[slot] : random; }
    void applySpeedRow();
    void resetBoards();
    void startRound();
    void finishRound(FrameCues& cues);
    void endRoundPause();
    void stepSpeed();
    void playCountdownSounds(FrameCues& cues) const;

    // Computer players: seated in the join, pressing their slot's buttons.
    void sampleComputers();
    PlayerInput playerInput(const FrameInput& input, int slot) const;
    void takeComputerRequests(const FrameInput& input);
    void addComputer();
    bool personConfirmed() const;
    void driveComputers(BotWorkspace& workspace);

    std::shared_ptr<const RuleTables> rules_;
    VersusPhase shownPhase_ = VersusPhase::Setup;
    int shownTimer_ = 0;
    std::array<ColumnPicture, kVersusSlots> shown_{};
    int backgroundFrames_ = 0;
    EndedRoundWells endedRound_;
};

}  // namespace morvane
