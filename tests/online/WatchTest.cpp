// Spectators of online matches: one who comes in long after the start plays
// the whole match from its first frame on the inputs the server's run
// stepped, ends on the players' checksum, and many of them change nothing
// for the players.
#include <gtest/gtest.h>

#include "VersusPlayers.h"
#include "online/MatchWatcher.h"
#include "online/OnlineReplay.h"
#include "online/Referee.h"
#include "playback/ReplayedGame.h"
#include "replay/ReplayFile.h"
#include "screens/ReplayVerdict.h"

namespace morvane {
namespace {
using namespace test;

// Makes the server's referee for each match: the rules are loaded once, captured by the lambda and
// shared by every referee it makes, and each referee starts its own OnlineVersus from the seats of
// the match start.
RefereeMaker versusReferee() {
    return [rules = shippedRules()](const MatchStart& start) -> std::unique_ptr<MatchReferee> {
        return std::make_unique<Referee<OnlineVersus>>(OnlineVersus::start(rules, start.seats), start);
    };
}

// The watcher is built on a reference to the link, so the link is declared first: members are
// destroyed in reverse order, and the watcher goes before the link it uses.
struct Spectator {
    std::unique_ptr<SimulatedLink> link;
    std::unique_ptr<MatchWatcher<OnlineVersus>> watcher;
};

// Spectators of a match of the harness, pumped with its every frame.
class WatchedMatch {
public:
    // The harness gets a referee, so the server runs every match itself; that run is what
    // spectators are fed.
    WatchedMatch(int machines, const NetImpairment& line, int frames)
        : match_(machines, line, frames, versusReferee()) {}

    // Adds a spectator on an endpoint of its own, named by its index. The returned reference lives
    // in spectators_ and is only good until the next watch call, since push_back may move the
    // vector's elements.
    Spectator& watch(std::optional<RoomCode> code) {
        Spectator spectator;
        // The spectator's line has no loss (third field zero), so only delay and jitter slow it.
        spectator.link = match_.network_.endpoint({"spectator" + std::to_string(spectators_.size()), 1}, {20, 5, 0, 0});
        spectator.watcher = std::make_unique<MatchWatcher<OnlineVersus>>(
            *spectator.link, OnlineSetup{kServer, kIdentity.version, kIdentity.rulesHash, 2},
            OnlineVersusMatch::versusOn(shippedRules()), code);
        spectators_.push_back(std::move(spectator));
        return spectators_.back();
    }

    // Each frame first advances the players and server, then pumps every watcher with the network
    // clock, so a watcher handles what that frame delivered.
    void tick(int count) {
        for (int i = 0; i < count; ++i) {
            match_.tick(1);
            for (Spectator& spectator : spectators_) spectator.watcher->pump(match_.network_.nowMs());
        }
    }

    // Until every spectator's run stands at the frame, a few seconds at most.
    void watchTo(int frame) {
        // At most 600 frames; if a run is still behind, this returns anyway and the caller's
        // checks fail.
        for (int i = 0; i < 600 && !allWatchedTo(frame); ++i) tick(1);
    }

    bool allWatchedTo(int frame) const {
        for (const Spectator& spectator : spectators_) {
            // A watcher has no referee until the server has let it in, and a spectator without one
            // counts as not there yet.
            const Referee<OnlineVersus>* run = spectator.watcher->referee();
            if (run == nullptr || run->frame() < frame) return false;
        }
        return true;
    }

    int framesShown() const { return match_.machines_[0].peer->session()->frame(); }
    // Dereferences machine 0's room code, so call it only once the players are in a room, after
    // allPlaying.
    RoomCode code() const { return *match_.machines_[0].peer->roomCode(); }

    OnlineVersusMatch match_;
    std::vector<Spectator> spectators_;
};

TEST(Watch, ASpectatorComingInLateEndsOnThePlayersChecksum) {
    constexpr int kFrames = 3000;
    WatchedMatch match(2, {30, 8, 3, 0}, kFrames);
    ASSERT_TRUE(match.match_.allPlaying());
    while (match.framesShown() < 2000) match.tick(1);
    const Spectator& late = match.watch(match.code());
    // Bounded at three times the match length, so a stalled match fails the assertion rather than
    // hanging.
    for (int round = 0; round < kFrames * 3 && !match.match_.finished(); ++round) match.tick(1);
    ASSERT_TRUE(match.match_.finished());
    match.watchTo(kFrames);
    ASSERT_EQ(late.watcher->stage(), WatchStage::Watching) << late.watcher->problem();
    const std::optional<std::uint64_t> seen = late.watcher->referee()->checksumAfter(kFrames);
    ASSERT_TRUE(seen);
    for (const auto& machine : match.match_.machines_)
        EXPECT_EQ(*seen, machine.peer->session()->shown().match.checksum()) << "the spectator saw the same match";

    // Its replay, through the file, verifies as a player's does.
    const std::optional<Replay> kept = watchedReplay(*late.watcher);
    ASSERT_TRUE(kept);
    ReplayError error{};
    const std::optional<Replay> read = decodeReplay(encodeReplay(*kept), error);
    ASSERT_TRUE(read) << error.what;
    ReplayedGame game(std::make_shared<const Replay>(*read), MORVANE_SOURCE_DIR "/data");
    // Steps at most one frame past the recorded inputs, stopping earlier once the game reports its
    // end.
    for (int frame = 0; frame <= static_cast<int>(read->online->frames.size()) && !game.ended(); ++frame) game.step();
    const std::optional<ReplayVerdict> verdict = replayVerdict(game);
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->same) << verdict->line;
}

TEST(Watch, TenSpectatorsChangeNothingForThePlayers) {
    constexpr int kFrames = 1200;
    // With no jitter and no loss (second and third fields zero), two runs differ only in their
    // spectators, so equal rollback counts per machine show the spectators did not touch the
    // players' traffic.
    auto play = [](int spectators) {
        WatchedMatch match(2, {30, 0, 0, 0}, kFrames);
        EXPECT_TRUE(match.match_.allPlaying());
        match.tick(120);
        // Every other spectator asks for the room by code; the others give none.
        for (int i = 0; i < spectators; ++i) match.watch(i % 2 == 0 ? std::optional(match.code()) : std::nullopt);
        for (int round = 0; round < kFrames * 3 && !match.match_.finished(); ++round) match.tick(1);
        EXPECT_TRUE(match.match_.finished());
        match.watchTo(kFrames);
        for (const Spectator& spectator : match.spectators_)
            EXPECT_EQ(spectator.watcher->referee()->checksumAfter(kFrames),
                      match.match_.machines_[0].peer->session()->shown().match.checksum());
        std::vector<int> rollbacks;
        for (const auto& machine : match.match_.machines_) rollbacks.push_back(machine.peer->rollbacks());
        return rollbacks;
    };
    EXPECT_EQ(play(10), play(0));
}

TEST(Watch, ARoomNotPlayingOrFullOfSpectatorsSaysSo) {
    WatchedMatch match(2, {10, 0, 0, 0}, 600);
    // The test expects no room under this code, so this watcher fails with NoSuchRoom and sits at
    // index 0.
    Spectator& nowhere = match.watch(RoomCode{'Z', 'Z', 'Z', 'Z', 'Z'});
    match.tick(30);
    EXPECT_EQ(nowhere.watcher->stage(), WatchStage::Failed);
    EXPECT_EQ(nowhere.watcher->problem(), refusalText(Refusal::NoSuchRoom));
    const int most = ServerLimits{}.watchersPerRoom;
    // One more than the limit: `most` are let in and the last is refused.
    for (int i = 0; i <= most; ++i) match.watch(match.code());
    match.tick(30);
    int watching = 0;
    std::vector<std::string> refused;
    // Starts at 1 to skip the failed watcher from the unknown room.
    for (std::size_t i = 1; i < match.spectators_.size(); ++i) {
        const MatchWatcher<OnlineVersus>& spectator = *match.spectators_[i].watcher;
        if (spectator.stage() == WatchStage::Watching) ++watching;
        if (spectator.stage() == WatchStage::Failed) refused.push_back(spectator.problem());
    }
    EXPECT_EQ(watching, most);
    EXPECT_EQ(refused, std::vector<std::string>{refusalText(Refusal::RoomWatched)}) << "the one too many is told why";
    // Counts only the admitted watchers, not the refused one or the one that found no room.
    EXPECT_EQ(match.match_.machines_[0].peer->members().watchers, ServerLimits{}.watchersPerRoom)
        << "the players see how many watch";
}

}  // namespace
}  // namespace morvane
