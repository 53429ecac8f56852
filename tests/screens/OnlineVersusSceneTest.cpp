// The online scene as players meet it: two games, each on its own machine of
// a simulated network with the meeting server between them. One hosts, the
// other types the code it shows; both confirm in the join and play; one
// leaves through the quit prompt, and the other plays on against a computer
// in that seat. What went wrong before a match shows on the page and leads
// back to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "net/RoomServer.h"
#include "platform/SimulatedNetwork.h"
#include "playback/ReplayedGame.h"
#include "replay/ReplayFile.h"
#include "replay/RulesHash.h"
#include "screens/OnlineVersusScene.h"
#include "screens/ReplayVerdict.h"
#include "screens/TitleScene.h"
#include "screens/VersusScene.h"
#include "support/DrawnText.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using Step = OnlineVersusScene::Step;

constexpr int kFramesPerSecond = 60;
const NetAddress kServerAddress{"server", 7788};
constexpr const char* kVersion = "test";

// A machine's own run folder: the shipped rules, and room for its replay.
class Machine {
public:
    Machine(SimulatedNetwork& network, int index, const std::string& server = "server:7788") {
        fs::copy(MORVANE_RUN_DIR "/Data", data_.path() / "Data", fs::copy_options::recursive);
        fs::remove(data_.path() / "Data" / "versus.rpl");
        OnlineAccess access;
        access.server = server;
        access.version = kVersion;
        access.openTransport = [&network, index](std::string&) -> std::unique_ptr<NetTransport> {
            return network.endpoint({"machine" + std::to_string(index), 1});
        };
        const std::string folder = dataFolder();
        game = std::make_unique<test::HeadlessGame>([access, folder](SceneId id) -> std::unique_ptr<Scene> {
            if (id == SceneId::Title) return std::make_unique<TitleScene>();
            return std::make_unique<OnlineVersusScene>(access, folder);
        });
    }

    std::string dataFolder() const { return (data_.path() / "Data").string(); }
    OnlineVersusScene* scene() { return dynamic_cast<OnlineVersusScene*>(&game->scene()); }

    test::TempDir data_;
    std::unique_ptr<test::HeadlessGame> game;
};

class OnlineScene : public ::testing::Test {
protected:
    OnlineScene() {
        serverLink_ = network_.endpoint(kServerAddress);
        server_ = std::make_unique<RoomServer>(
            *serverLink_, ServerIdentity{kVersion, hashRuleFiles(MORVANE_RUN_DIR "/Data")}, ServerLimits{}, 5);
    }

    // One frame of the network, the server and every game.
    void frame(std::initializer_list<Machine*> machines) {
        // 16 or 17 ms, as a 60 Hz display's frames fall on a millisecond
        // clock: the server holds a machine to the match's own clock.
        ++frames_;
        network_.advance(frames_ * 1000 / kFramesPerSecond - (frames_ - 1) * 1000 / kFramesPerSecond);
        server_->serve(network_.nowMs());
        for (Machine* machine : machines) {
            machine->game->platform.setTickCount(static_cast<std::uint32_t>(network_.nowMs()));
            machine->game->step();
        }
    }

    // Runs frames until `done` holds, at most `limit` of them.
    template <typename Done>
    bool runUntil(std::initializer_list<Machine*> machines, int limit, Done done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame(machines);
        }
        return done();
    }

    // Taps buttons (or commands) on one machine for a frame of everyone.
    void tap(Machine& machine, int buttons, std::initializer_list<Machine*> machines) {
        machine.game->press(buttons);
        frame(machines);
        machine.game->release(buttons);
        frame(machines);
    }

    // The host opens a room of two seats and waits in it.
    void openRoom(Machine& host, Machine& guest) {
        const auto both = {&host, &guest};
        frame(both);  // the first frame builds the scenes
        ASSERT_NE(host.scene(), nullptr);
        tap(host, BTN_A, both);  // HOST A ROOM, two seats
        ASSERT_TRUE(runUntil(both, 100, [&] { return host.scene()->peer() && host.scene()->peer()->roomCode(); }));
        EXPECT_EQ(host.scene()->step, Step::Meeting);
    }

    // The host opens a room, the guest types its code; the match begins on
    // both machines with its join.
    void meet(Machine& host, Machine& guest) {
        const auto both = {&host, &guest};
        ASSERT_NO_FATAL_FAILURE(openRoom(host, guest));
        const RoomCode code = *host.scene()->peer()->roomCode();

        for (char letter : code) guest.game->game.input().type(letter);
        frame(both);
        EXPECT_TRUE(guest.scene()->menu.enteringCode());
        EXPECT_EQ(guest.scene()->menu.code, code);
        tap(guest, BTN_A, both);
        ASSERT_TRUE(runUntil(
            both, 200, [&] { return host.scene()->step == Step::Playing && guest.scene()->step == Step::Playing; }));

        ASSERT_TRUE(runUntil(both, 200, [&] { return shown(host).currentPhase() == VersusPhase::Join; }));
    }

    // Both confirm in the match's join and the round starts on both machines.
    void startMatch(Machine& host, Machine& guest) {
        const auto both = {&host, &guest};
        ASSERT_NO_FATAL_FAILURE(meet(host, guest));
        tap(host, BTN_A, both);
        tap(guest, BTN_A, both);
        ASSERT_TRUE(runUntil(both, 600, [&] {
            return shown(host).currentPhase() == VersusPhase::Play && shown(guest).currentPhase() == VersusPhase::Play;
        }));
    }

    // Every row of text the machine's last frame drew in one font.
    static std::vector<std::string> rowsDrawn(Machine& machine, int font) {
        const std::vector<DrawRecord> draws = machine.game->drawsOf(font);
        std::vector<std::string> rows;
        for (const DrawRecord& glyph : draws) {
            std::string row = test::textDrawn(draws, glyph.y);
            if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(std::move(row));
        }
        return rows;
    }

    static bool drew(Machine& machine, int font, const std::string& text) {
        const std::vector<std::string> rows = rowsDrawn(machine, font);
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& row) { return row.find(text) != std::string::npos; });
    }

    static const VersusMatch& shown(Machine& machine) {
        return machine.scene()->peer()->session()->shown().match.match;
    }

    std::uint64_t frames_ = 0;
    SimulatedNetwork network_{23};
    std::unique_ptr<SimulatedLink> serverLink_;
    std::unique_ptr<RoomServer> server_;
};

TEST_F(OnlineScene, TwoMachinesMeetByCodePlayAndTheOneWhoLeavesIsPlayedByAComputer) {
    Machine host(network_, 0);
    Machine guest(network_, 1);
    const auto both = {&host, &guest};
    ASSERT_NO_FATAL_FAILURE(startMatch(host, guest));
    for (int i = 0; i < 300; ++i) {
        guest.game->press(i % 40 < 20 ? BTN_LEFT : BTN_RIGHT);
        frame(both);
        guest.game->release(BTN_LEFT | BTN_RIGHT);
    }
    const auto* hostSession = host.scene()->peer()->session();
    const auto* guestSession = guest.scene()->peer()->session();
    const int checked = std::min(hostSession->lastChecksummed(), guestSession->lastChecksummed());
    ASSERT_GT(checked, 0);
    EXPECT_EQ(hostSession->checksumAfter(checked), guestSession->checksumAfter(checked));

    // Nothing pauses a match others play: neither the pause key nor losing
    // the window's focus.
    const int framesBefore = guestSession->frame();
    tap(guest, CMD_PAUSE, both);
    guest.game->game.pauseForFocusLoss();
    frame(both);
    EXPECT_FALSE(guest.game->game.pause().paused());
    EXPECT_GT(guestSession->frame(), framesBefore + 1);

    // The guest leaves with the two-step Escape: the prompt, then out.
    tap(guest, CMD_QUIT, both);
    EXPECT_TRUE(guest.game->game.pause().quitPrompt());
    tap(guest, CMD_QUIT, both);
    EXPECT_TRUE(guest.game->platform.quitRequested());
    ASSERT_TRUE(runUntil({&host}, 300, [&] { return hostSession->computerFrom(1).has_value(); }))
        << "the server told the host the guest left";
    frame({&host});
    for (const char* line : {"2P LEFT -", "A COMPUTER", "PLAYS ON"})
        EXPECT_TRUE(drew(host, IMG_WHITEFONT, line)) << line << ", over the leaver's column";
    const int before = hostSession->frame();
    for (int i = 0; i < 120; ++i) frame({&host});
    EXPECT_GT(hostSession->frame(), before + 100) << "the host plays on";
    EXPECT_TRUE(shown(host).computer(1).has_value());
    for (int i = 0; i < 240; ++i) frame({&host});
    EXPECT_FALSE(drew(host, IMG_WHITEFONT, "2P LEFT -")) << "the notice goes after a few seconds";

    // What the guest played until it left is its last versus match, and it
    // plays back to the same end.
    ReplayError error{};
    const std::optional<Replay> kept = loadReplay(guest.dataFolder() + "/versus.rpl", guest.dataFolder(), error);
    ASSERT_TRUE(kept) << error.what;
    ReplayedGame replayed(std::make_shared<const Replay>(*kept), guest.dataFolder());
    for (int i = 0; i < 20000 && !replayed.ended(); ++i) replayed.step();
    const std::optional<ReplayVerdict> verdict = replayVerdict(replayed);
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->same) << verdict->line;
}

// Online a match has no end of its own: round follows round while everyone
// confirms. A player who leaves after a round has ended leaves a whole
// match behind, kept as the last versus replay.
TEST_F(OnlineScene, APlayerWhoLeavesAfterARoundKeepsTheMatchPlayedSoFar) {
    Machine host(network_, 0);
    Machine guest(network_, 1);
    const auto both = {&host, &guest};
    ASSERT_NO_FATAL_FAILURE(startMatch(host, guest));
    host.game->press(BTN_DOWN);
    guest.game->press(BTN_DOWN);
    ASSERT_TRUE(runUntil(both, 6000, [&] { return shown(guest).currentPhase() == VersusPhase::Join; }))
        << "pieces dropped as fast as they come top a well out";
    host.game->release(BTN_DOWN);
    guest.game->release(BTN_DOWN);
    frame(both);
    EXPECT_TRUE(drew(guest, IMG_FONT, "REMATCH")) << "the join after a round asks for a rematch";
    tap(guest, CMD_QUIT, both);
    tap(guest, CMD_QUIT, both);
    ReplayError error{};
    const std::optional<Replay> kept = loadReplay(guest.dataFolder() + "/versus.rpl", guest.dataFolder(), error);
    ASSERT_TRUE(kept) << error.what;
    ReplayedGame replayed(std::make_shared<const Replay>(*kept), guest.dataFolder());
    for (int i = 0; i < 20000 && !replayed.ended(); ++i) replayed.step();
    const std::optional<ReplayVerdict> verdict = replayVerdict(replayed);
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->same) << verdict->line;
    ASSERT_NE(replayed.versus(), nullptr);
    int wins = 0;
    for (const VersusPlayer& player : replayed.versus()->players) wins += player.wins;
    EXPECT_EQ(wins, 1) << "the round played to its end is in the replay";
}

// What this machine sends for its seat: a held button is held every frame
// but tapped once; Enter and Space, held through the count-down, are no A
// there; and while the quit prompt is open the match gets no button at all
// from here, whatever is held, as it runs on underneath.
TEST_F(OnlineScene, HeldButtonsTapOnceAndNeitherTheCountdownsEnterNorThePromptReachTheMatch) {
    Machine host(network_, 0);
    Machine guest(network_, 1);
    const auto both = {&host, &guest};
    ASSERT_NO_FATAL_FAILURE(meet(host, guest));
    tap(host, BTN_A, both);
    tap(guest, BTN_A, both);
    ASSERT_TRUE(runUntil(both, 600, [&] { return shown(guest).currentPhase() == VersusPhase::Countdown; }));
    const auto* session = guest.scene()->peer()->session();
    constexpr int kSeat = 1;
    // The inputs given from `from` up to the frame now played.
    const auto sentSince = [&](int from) {
        return session->knownInputs(kSeat, from, session->frame() - from + session->inputDelay());
    };

    const int countdownFrom = session->frame() + session->inputDelay();
    guest.game->game.input().setKey(Key::Enter, true);
    guest.game->game.input().setKey(Key::Space, true);
    ASSERT_TRUE(runUntil(both, 300, [&] { return shown(guest).currentPhase() == VersusPhase::Play; }));
    guest.game->game.input().setKey(Key::Enter, false);
    guest.game->game.input().setKey(Key::Space, false);
    const std::vector<WireInput> countdown = sentSince(countdownFrom);
    ASSERT_GT(countdown.size(), 60u);
    for (const WireInput& input : countdown) EXPECT_EQ((input.held | input.taps) & BTN_A, 0) << "Enter or Space as A";

    frame(both);
    const int holdFrom = session->frame();
    guest.game->press(BTN_LEFT);
    for (int i = 0; i < 40; ++i) frame(both);
    guest.game->release(BTN_LEFT);
    frame(both);
    const std::vector<WireInput> hold = sentSince(holdFrom);
    EXPECT_EQ(std::count_if(hold.begin(), hold.end(), [](WireInput input) { return input.taps & BTN_LEFT; }), 1);
    EXPECT_GE(std::count_if(hold.begin(), hold.end(), [](WireInput input) { return input.held & BTN_LEFT; }), 39);

    // Forty milliseconds each way on the guest's line: its ping line says
    // about twice that, measured on the game's own clock.
    ASSERT_TRUE(network_.impair({"machine1", 1}, {40, 0, 0, 0}, {40, 0, 0, 0}));
    for (int i = 0; i < 3 * kFramesPerSecond; ++i) frame(both);
    const int ping = guest.scene()->peer()->pingMs();
    EXPECT_GE(ping, 80);
    EXPECT_LE(ping, 80 + 2 * 1000 / kFramesPerSecond + 2);
    EXPECT_TRUE(drew(guest, IMG_FONT_GRAY, "PING " + std::to_string(ping) + " ")) << ping;

    tap(guest, CMD_QUIT, both);
    ASSERT_TRUE(guest.game->game.pause().quitPrompt());
    const int promptFrom = session->frame() + session->inputDelay();
    guest.game->press(BTN_LEFT | BTN_DOWN | BTN_B);
    for (int i = 0; i < 60; ++i) frame(both);
    EXPECT_TRUE(guest.game->game.pause().quitPrompt());
    const std::vector<WireInput> prompt = sentSince(promptFrom);
    ASSERT_GT(prompt.size(), 50u) << "the match runs on under the prompt";
    for (const WireInput& input : prompt) EXPECT_EQ(input, WireInput{}) << "a button from behind the prompt";
}

// The room waits for the people in it: a join nobody confirms for a minute
// neither runs out nor closes the room, and the round starts once both
// confirm. The host counts the players still to come, and each machine
// marks the column it plays.
TEST_F(OnlineScene, AFullRoomWaitsInTheJoinUntilEveryoneConfirms) {
    Machine host(network_, 0);
    Machine guest(network_, 1);
    const auto both = {&host, &guest};
    ASSERT_NO_FATAL_FAILURE(openRoom(host, guest));
    EXPECT_TRUE(drew(host, IMG_WHITEFONT, "WAITING FOR 1 PLAYER")) << "the host is there; one seat is missing";
    ASSERT_NO_FATAL_FAILURE(meet(host, guest));
    EXPECT_TRUE(drew(host, IMG_WHITEFONT, "1P YOU"));
    EXPECT_FALSE(drew(host, IMG_WHITEFONT, "2P YOU"));
    EXPECT_TRUE(drew(guest, IMG_WHITEFONT, "2P YOU"));
    EXPECT_FALSE(drew(guest, IMG_WHITEFONT, "1P YOU"));

    constexpr int kMinuteOfFrames = 60 * kFramesPerSecond;
    tap(host, BTN_A, both);  // one of the two confirms, the other does not
    for (int i = 0; i < kMinuteOfFrames; ++i) frame(both);
    for (Machine* machine : {&host, &guest}) {
        ASSERT_EQ(machine->scene()->step, Step::Playing) << machine->scene()->notice;
        EXPECT_EQ(shown(*machine).currentPhase(), VersusPhase::Join);
    }
    EXPECT_EQ(server_->rooms(), 1);

    tap(guest, BTN_A, both);
    EXPECT_TRUE(runUntil(both, 600, [&] {
        return shown(host).currentPhase() == VersusPhase::Play && shown(guest).currentPhase() == VersusPhase::Play;
    }));
}

// A machine that freezes (its game stops, its line stays up) holds the
// others up only for a while: they see whom they wait for and the seconds
// left, then a computer takes the seat and they play on. When it wakes, it
// comes back into its seat, catches up, and the two play on in step.
TEST_F(OnlineScene, AFrozenMachineIsWaitedForThenPlayedByAComputer) {
    Machine host(network_, 0);
    Machine guest(network_, 1);
    ASSERT_NO_FATAL_FAILURE(startMatch(host, guest));
    const auto* peer = host.scene()->peer();
    ASSERT_TRUE(runUntil({&host}, 120, [&] { return peer->waitingFor().has_value(); }));
    EXPECT_EQ(peer->waitingFor()->seat, 1);
    EXPECT_GT(peer->waitingFor()->handOverInMs, 3000u);
    frame({&host});
    std::vector<std::string> rows;
    for (const DrawRecord& glyph : host.game->drawsOf(IMG_FONT_BIG))
        rows.push_back(test::textDrawn(host.game->drawsOf(IMG_FONT_BIG), glyph.y));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "WAITING FOR 2P"), rows.end());

    const auto* session = peer->session();
    ASSERT_TRUE(runUntil({&host}, 400, [&] { return session->computerFrom(1).has_value(); }));
    EXPECT_FALSE(peer->waitingFor());
    const int before = session->frame();
    for (int i = 0; i < 120; ++i) frame({&host});
    EXPECT_GT(session->frame(), before + 100) << "the host plays on";

    const auto* guestPeer = guest.scene()->peer();
    ASSERT_TRUE(runUntil({&host, &guest}, 600, [&] {
        return !session->computerFrom(1) && !guestPeer->returning() && !guestPeer->catchingUp();
    })) << guestPeer->problem();
    EXPECT_EQ(guest.scene()->step, Step::Playing);
    ASSERT_EQ(session->computerTurns(1).size(), 1u);
    EXPECT_TRUE(session->computerTurns(1)[0].until) << "the computer's turn ended where the guest came back";
    EXPECT_EQ(guestPeer->session()->computerTurns(1), session->computerTurns(1));
    for (int i = 0; i < 300; ++i) frame({&host, &guest});
    const int agreed = std::min(session->lastChecksummed(), guestPeer->session()->lastChecksummed());
    ASSERT_GT(agreed, session->computerTurns(1)[0].until.value_or(0));
    EXPECT_EQ(session->checksumAfter(agreed), guestPeer->session()->checksumAfter(agreed));
    EXPECT_EQ(server_->counters().returned, 1u);
}

// What ends a try before a match shows on the page, and A goes back to it.
TEST_F(OnlineScene, WhatEndsATryIsShownAndLeadsBackToThePage) {
    const struct {
        const char* what;
        const char* server;
        bool join;
        const char* shown;
    } cases[] = {
        {"no such room", "server:7788", true, "There is no room with that code."},
        {"no server there", "nobody:7788", false, "Cannot reach the server at nobody:7788."},
        {"not an address", "server:port", false, "is not HOST:PORT"},
        {"an IPv6 address", "[::1]:7999", false, "online play speaks IPv4 only"},
    };
    for (const auto& c : cases) {
        Machine machine(network_, 5, c.server);
        frame({&machine});
        if (c.join) {
            machine.scene()->menu.cursor = OnlineMenu::kJoinRow;
            tap(machine, BTN_A, {&machine});  // the code entry, then A on each letter
            for (std::size_t i = 0; i < kRoomCodeLength; ++i) tap(machine, BTN_A, {&machine});
        } else {
            tap(machine, BTN_A, {&machine});
        }
        ASSERT_TRUE(runUntil({&machine}, 2000, [&] { return machine.scene()->step == Step::Notice; })) << c.what;
        EXPECT_NE(machine.scene()->notice.find(c.shown), std::string::npos)
            << c.what << ": " << machine.scene()->notice;
        tap(machine, BTN_A, {&machine});
        EXPECT_EQ(machine.scene()->step, Step::Menu) << c.what;
    }
    EXPECT_EQ(server_->rooms(), 0);
}

// B in the join goes online only where the game has a network, and only
// while nobody has confirmed: leaving must not throw a gathered match away.
TEST(VersusJoinOnline, BLeadsOnlineOnlyWhereOfferedAndBeforeAnyoneConfirmed) {
    for (const bool offered : {false, true}) {
        for (const bool confirmedFirst : {false, true}) {
            test::HeadlessGame game([offered](SceneId id) -> std::unique_ptr<Scene> {
                if (id == SceneId::Online) return std::make_unique<TitleScene>();  // stands in for the online page
                return std::make_unique<VersusScene>("./Data", offered);
            });
            for (int i = 0; i < 60; ++i) game.step();
            auto* versus = dynamic_cast<VersusScene*>(&game.scene());
            ASSERT_NE(versus, nullptr);
            ASSERT_EQ(versus->currentPhase(), VersusPhase::Join);
            if (confirmedFirst) game.tap(BTN_A);
            game.tap(BTN_B);
            game.step();
            const bool wentOnline = dynamic_cast<TitleScene*>(&game.scene()) != nullptr;
            EXPECT_EQ(wentOnline, offered && !confirmedFirst)
                << "offered " << offered << ", confirmed " << confirmedFirst;
        }
    }
}

}  // namespace
}  // namespace morvane
