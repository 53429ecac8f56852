// Rollback on a small stand-in match whose state folds in every button it
// sees: two machines that hear of each other's inputs late, out of order and
// in bursts end on the state of a run where everything was known at once.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>

#include "online/RollbackSession.h"

namespace morvane {
namespace {

struct FoldingMatch {
    std::array<std::uint64_t, kMaxSeats> folded{};
    int frames = 0;

    FrameCues step(const FrameInput& input) {
        FrameCues cues;
        for (int seat = 0; seat < kMaxSeats; ++seat) {
            const PlayerInput& p = input.players[seat];
            folded[seat] =
                folded[seat] * 1000003u +
                static_cast<std::uint64_t>(p.held * 7 + p.pressed * 13 + p.repeat * 17 + p.longHeld * 19 + frames);
            if (p.pressed != 0) cues.sound(SoundId::Move, seat);
        }
        ++frames;
        return cues;
    }
    std::uint64_t checksum() const { return folded[0] ^ (folded[1] << 1) ^ (folded[2] << 2) ^ (folded[3] << 3); }
    bool operator==(const FoldingMatch&) const = default;
};

using Session = RollbackSession<FoldingMatch>;

// Buttons held for a while, then others: what players do.
std::vector<WireInput> playerInputs(unsigned seed, int frames) {
    std::mt19937 random(seed);
    std::vector<WireInput> inputs;
    WireInput current;
    for (int frame = 0; frame < frames; ++frame) {
        if (random() % 12 == 0) current.held = static_cast<std::uint8_t>(random() & 0xFF);
        current.taps = random() % 40 == 0 ? static_cast<std::uint8_t>(1u << (random() % 8)) : 0;
        inputs.push_back(current);
    }
    return inputs;
}

struct Delivery {
    int at = 0;  // frame of the receiver when it arrives
    int seat = 0;
    int frame = 0;
    WireInput input;
};

// Two machines, one seat each, each hearing the other's inputs 0..maxDelay
// frames late in random order; at the end every input has arrived.
struct TwoMachines {
    std::array<std::vector<WireInput>, 2> script{playerInputs(1, 3000), playerInputs(2, 3000)};
    std::array<Session, 2> sessions{Session({}, 2, 0b01, 2), Session({}, 2, 0b10, 2)};
    std::array<std::deque<Delivery>, 2> inFlight;
    std::mt19937 random{99};
    int rollbacks = 0;
    int longest = 0;
    int waits = 0;

    void run(int maxDelay) {
        const int frames = static_cast<int>(script[0].size());
        // The frames before the delay has run out hold nothing; the others hear so too.
        for (int m = 0; m < 2; ++m)
            for (int frame = 0; frame < sessions[m].inputDelay(); ++frame)
                inFlight[1 - m].push_back({0, m, frame, sessions[m].inputAt(m, frame)});
        auto finished = [&](const Session& session) {
            return session.frame() >= frames && session.confirmed() >= frames;
        };
        for (int tick = 0; !finished(sessions[0]) || !finished(sessions[1]); ++tick) {
            ASSERT_LT(tick, frames * 4) << "the machines stopped advancing";
            for (int m = 0; m < 2; ++m) {
                Session& session = sessions[m];
                for (auto it = inFlight[m].begin(); it != inFlight[m].end();) {
                    if (it->at > tick) {
                        ++it;
                        continue;
                    }
                    ASSERT_FALSE(session.addRemoteInput(it->seat, it->frame, it->input));
                    it = inFlight[m].erase(it);
                }
                if (session.frame() >= frames) {
                    session.correct();
                    continue;
                }
                const int own = session.frame() + session.inputDelay();
                if (own < frames && own >= static_cast<int>(0)) {
                    const int given = session.addLocalInput(m, script[m][own]);
                    const int delay = static_cast<int>(random() % (maxDelay + 1));
                    inFlight[1 - m].push_back({tick + delay, m, given, script[m][own]});
                }
                const auto advance = session.advance();
                if (!advance.advanced) ++waits;
                if (advance.resimulated > 0) ++rollbacks;
                longest = std::max(longest, advance.resimulated);
            }
        }
    }
};

// What the match becomes when every input is known before it is needed.
// The same delay, so the same frames hold the same inputs.
FoldingMatch offline(const TwoMachines& machines) {
    const int frames = static_cast<int>(machines.script[0].size());
    Session both({}, 2, 0b11, machines.sessions[0].inputDelay());
    for (int frame = 0; frame < frames; ++frame) {
        const int own = frame + both.inputDelay();
        if (own < frames) {
            both.addLocalInput(0, machines.script[0][own]);
            both.addLocalInput(1, machines.script[1][own]);
        }
        EXPECT_TRUE(both.advance().advanced);
    }
    return both.shown().match;
}

TEST(RollbackSession, LateInputsEndOnTheStateOfKnowingEverything) {
    TwoMachines machines;
    machines.run(8);
    EXPECT_GT(machines.rollbacks, 100) << "the late inputs did cause corrections";
    EXPECT_LE(machines.longest, kMaxPrediction);
    const FoldingMatch expected = offline(machines);
    EXPECT_EQ(machines.sessions[0].shown().match, expected);
    EXPECT_EQ(machines.sessions[1].shown().match, expected);
}

TEST(RollbackSession, ConfirmedChecksumsAgreeBetweenMachines) {
    TwoMachines machines;
    machines.script = {playerInputs(5, 600), playerInputs(6, 600)};
    machines.run(5);
    for (int frames = kChecksumEvery; frames <= 600; frames += kChecksumEvery) {
        const auto a = machines.sessions[0].checksumAfter(frames);
        const auto b = machines.sessions[1].checksumAfter(frames);
        ASSERT_TRUE(a && b) << "after " << frames << " frames";
        EXPECT_EQ(*a, *b) << "after " << frames << " frames";
    }
}

// A machine that hears nothing from the other runs ahead by the prediction
// window, then waits rather than guess further.
TEST(RollbackSession, WaitsRatherThanGuessTooFar) {
    Session session({}, 2, 0b01, 2);
    int advanced = 0;
    for (int tick = 0; tick < 40; ++tick) {
        session.addLocalInput(0, {});
        if (session.advance().advanced) ++advanced;
    }
    EXPECT_EQ(advanced, kMaxPrediction);
    ASSERT_FALSE(session.addRemoteInput(1, 0, {}));
    EXPECT_TRUE(session.advance().advanced);
}

// While the session waits, the frame for its own input stays the same: the
// input given first is the one played, since it may have gone to the others.
TEST(RollbackSession, AnOwnInputOnceGivenStays) {
    Session session({}, 2, 0b01, 2);
    for (int tick = 0; tick < kMaxPrediction; ++tick) {
        session.addLocalInput(0, {});
        ASSERT_TRUE(session.advance().advanced);
    }
    const int frame = session.addLocalInput(0, {BTN_A, BTN_A});
    EXPECT_FALSE(session.advance().advanced) << "nothing heard from seat 1";
    EXPECT_EQ(session.addLocalInput(0, {BTN_A, 0}), frame);
    EXPECT_EQ(session.inputAt(0, frame), (WireInput{BTN_A, BTN_A}));
}

// What no honest peer sends is refused with its reason and changes nothing:
// seats out of range or played here, frames before the start or far ahead,
// an input that changes one already known, a leaver twice or after frames
// confirmed with its real inputs.
TEST(RollbackSession, RefusesWhatNoHonestPeerSends) {
    struct Case {
        const char* name;
        std::function<std::optional<SessionRefusal>(Session&)> send;
        std::optional<SessionRefusal> expected;
    };
    const WireInput pressed{0xFF, 0};
    const std::vector<Case> cases = {
        {"far ahead", [&](Session& s) { return s.addRemoteInput(1, 1'000'000, pressed); }, SessionRefusal::FarAhead},
        {"as far ahead as may be", [&](Session& s) { return s.addRemoteInput(1, 10 + kMaxFramesAhead, pressed); },
         std::nullopt},
        {"one past that", [&](Session& s) { return s.addRemoteInput(1, 11 + kMaxFramesAhead, pressed); },
         SessionRefusal::FarAhead},
        {"the last frame a 32-bit count holds", [&](Session& s) { return s.addRemoteInput(1, INT32_MAX, pressed); },
         SessionRefusal::FarAhead},
        {"past 2^31", [&](Session& s) { return s.addRemoteInput(1, (std::int64_t{1} << 31) + 5, pressed); },
         SessionRefusal::FarAhead},
        {"2^32 + 3, frame 3 if cut to 32 bits",
         [&](Session& s) { return s.addRemoteInput(1, (std::int64_t{1} << 32) + 3, pressed); },
         SessionRefusal::FarAhead},
        {"a checksum-sized frame", [&](Session& s) { return s.addRemoteInput(1, INT64_MAX, pressed); },
         SessionRefusal::FarAhead},
        {"own seat", [&](Session& s) { return s.addRemoteInput(0, 5, pressed); }, SessionRefusal::OwnSeat},
        {"no such seat", [&](Session& s) { return s.addRemoteInput(7, 5, pressed); }, SessionRefusal::NoSuchSeat},
        {"negative seat", [&](Session& s) { return s.addRemoteInput(-1, 5, pressed); }, SessionRefusal::NoSuchSeat},
        {"before the start", [&](Session& s) { return s.addRemoteInput(1, -1, pressed); }, SessionRefusal::BeforeStart},
        {"changed input", [&](Session& s) { return s.addRemoteInput(1, 3, pressed); }, SessionRefusal::ChangedInput},
        {"same input again", [&](Session& s) { return s.addRemoteInput(1, 3, {}); }, std::nullopt},
        {"own seat leaves", [&](Session& s) { return s.seatLeaves(0, 20); }, SessionRefusal::OwnSeat},
        {"left before confirmed frames", [&](Session& s) { return s.seatLeaves(1, 0); },
         SessionRefusal::LeftAfterPlaying},
        {"left far ahead", [&](Session& s) { return s.seatLeaves(1, 1'000'000); }, SessionRefusal::FarAhead},
        {"left twice",
         [&](Session& s) {
             EXPECT_FALSE(s.seatLeaves(1, 10));
             return s.seatLeaves(1, 12);
         },
         SessionRefusal::LeftTwice},
        {"held, not away", [&](Session& s) { return s.seatHeld(1, 20, false); }, SessionRefusal::NotAway},
        {"back, not away", [&](Session& s) { return s.seatBack(1, 20); }, SessionRefusal::NotAway},
        {"held frames taken back",
         [&](Session& s) {
             EXPECT_FALSE(s.seatLeaves(1, 10, true));
             EXPECT_FALSE(s.seatHeld(1, 30, false));
             return s.seatHeld(1, 20, false);
         },
         SessionRefusal::HoldWentBack},
        {"back inside the held frames",
         [&](Session& s) {
             EXPECT_FALSE(s.seatLeaves(1, 10, true));
             EXPECT_FALSE(s.seatHeld(1, 30, false));
             return s.seatBack(1, 25);
         },
         SessionRefusal::HoldWentBack},
        {"back after a leave for good",
         [&](Session& s) {
             EXPECT_FALSE(s.seatLeaves(1, 10, false));
             return s.seatBack(1, 25);
         },
         SessionRefusal::NotAway},
        {"left a fifth time",
         [&](Session& s) {
             for (int turn = 0; turn < kMaxComputerTurns; ++turn) {
                 EXPECT_FALSE(s.seatLeaves(1, 10, true));
                 EXPECT_FALSE(s.seatBack(1, 10));
             }
             return s.seatLeaves(1, 10, true);
         },
         SessionRefusal::LeftTooOften},
        {"own seats back, but still away",
         [&](Session& s) {
             ComputerTurns turns{};
             turns[0] = {{5, std::nullopt}};
             return s.comeBack({}, turns, {});
         },
         SessionRefusal::ChangedInput},
        {"own turn after the inputs made here",
         [&](Session& s) {
             ComputerTurns turns{};
             turns[0] = {{500, 600}};
             return s.comeBack({}, turns, {});
         },
         SessionRefusal::FarAhead},
        {"own turn ending far ahead",
         [&](Session& s) {
             ComputerTurns turns{};
             turns[0] = {{5, 1'000'000}};
             return s.comeBack({}, turns, {});
         },
         SessionRefusal::FarAhead},
    };
    for (const Case& c : cases) {
        Session session({}, 2, 0b01, 0);
        // Ten frames played with both seats' inputs known.
        for (int frame = 0; frame < 10; ++frame) {
            ASSERT_FALSE(session.addRemoteInput(1, frame, {}));
            session.addLocalInput(0, {});
            ASSERT_TRUE(session.advance().advanced);
        }
        const Session::World before = session.shown();
        EXPECT_EQ(c.send(session), c.expected) << c.name;
        EXPECT_EQ(session.confirmed(), 10) << c.name;
        EXPECT_EQ(session.shown().match, before.match) << c.name;
        EXPECT_EQ(session.knownInputs(1, 0, 100).size(), 10u) << c.name;
        EXPECT_EQ(session.inputAt(0, 5), WireInput{}) << c.name;
    }
}

// Without the other seat's input the session guesses that its buttons stay
// held, never that it taps them again: a repeated tap would move, turn and
// sound where the player did nothing.
TEST(RollbackSession, TheGuessHoldsTheLastButtonsButRepeatsNoTap) {
    Session session({}, 2, 0b01, 0);
    const WireInput tapped{BTN_LEFT | BTN_DOWN, BTN_LEFT};
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_FALSE(session.addRemoteInput(1, frame, frame == 4 ? tapped : WireInput{}));
        session.addLocalInput(0, {});
        ASSERT_TRUE(session.advance().advanced);
    }
    for (int frame = 5; frame < 10; ++frame) {
        session.addLocalInput(0, {});
        ASSERT_TRUE(session.advance().advanced);
    }
    for (int frame = 5; frame < 10; ++frame)
        EXPECT_EQ(session.inputAt(1, frame), (WireInput{BTN_LEFT | BTN_DOWN, 0})) << "frame " << frame;
    // The guessed frames played as a run that knew them would.
    Session knowing({}, 2, 0b11, 0);
    for (int frame = 0; frame < 10; ++frame) {
        knowing.addLocalInput(0, {});
        knowing.addLocalInput(1, frame == 4 ? tapped : frame > 4 ? WireInput{BTN_LEFT | BTN_DOWN, 0} : WireInput{});
        knowing.advance();
    }
    EXPECT_EQ(session.shown().match, knowing.shown().match);
}

// One machine's line goes: the other hands its seat to a computer from the
// first frame it lacks, as far as the server says, and takes it back where
// the server says. The machine that comes back played its own guesses past
// that frame; played again from the start with the computer's turn, it ends
// on the other's state and checksums.
TEST(RollbackSession, AMachineThatComesBackEndsWhereTheOtherIs) {
    const std::array<std::vector<WireInput>, 2> script{playerInputs(3, 900), playerInputs(4, 900)};
    Session stayed({}, 2, 0b01, 2);
    Session cutOff({}, 2, 0b10, 2);
    std::array<int, 2> played{};
    const auto step = [&](Session& session, int seat, int& next) {
        const int frame = session.addLocalInput(seat, script[seat][next]);
        next = std::max(next, frame + 1 - session.inputDelay());
        session.advance();
    };
    const auto share = [&](const Session& from, Session& to, int seat, int first) {
        for (const WireInput& input : from.knownInputs(seat, first, 900))
            ASSERT_FALSE(to.addRemoteInput(seat, first++, input));
    };
    for (int frame = 0; frame < 300; ++frame) {
        step(stayed, 0, played[0]);
        step(cutOff, 1, played[1]);
        share(stayed, cutOff, 0, 0);
        share(cutOff, stayed, 1, 0);
    }
    // The line goes; each side plays on as far as it may.
    const int left = static_cast<int>(cutOff.knownInputs(1, 0, 900).size());
    for (int frame = 0; frame < 20; ++frame) step(cutOff, 1, played[1]);
    const int back = left + 90;
    ASSERT_FALSE(stayed.seatLeaves(1, left, true));
    ASSERT_FALSE(stayed.seatHeld(1, back, false));
    while (stayed.frame() < back + 5) step(stayed, 0, played[0]);
    ASSERT_FALSE(stayed.seatBack(1, back));

    ComputerTurns turns{};
    turns[1] = {{left, back}};
    const int confirmedBefore = cutOff.confirmed();
    ASSERT_FALSE(cutOff.comeBack({}, turns, {}));
    share(stayed, cutOff, 0, confirmedBefore);
    int caughtUp = 0;
    while (cutOff.behind() && caughtUp++ < 1000) ASSERT_TRUE(cutOff.advance().advanced);
    EXPECT_EQ(cutOff.frame(), back - cutOff.inputDelay()) << "caught up to where its own inputs count again";

    played[1] = back - cutOff.inputDelay();
    for (int frame = 0; frame < 200; ++frame) {
        step(stayed, 0, played[0]);
        step(cutOff, 1, played[1]);
        share(stayed, cutOff, 0, 0);
        share(cutOff, stayed, 1, back);
    }
    const int checked = std::min(stayed.lastChecksummed(), cutOff.lastChecksummed());
    ASSERT_GT(checked, back);
    EXPECT_EQ(stayed.checksumAfter(checked), cutOff.checksumAfter(checked));
    EXPECT_EQ(cutOff.computerTurns(1), stayed.computerTurns(1));
    EXPECT_EQ(stayed.inputAt(1, back - 1), WireInput{}) << "the computer's frame";
    EXPECT_EQ(stayed.inputAt(1, back), script[1][back]) << "the player's own again";
}

}  // namespace
}  // namespace morvane
