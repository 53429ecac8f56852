// A peer facing a server that lies or falls silent: a fake server endpoint on
// the simulated network greets it honestly, then says what no honest server
// says. Each such message ends the peer's match with a sentence, drops the
// connection and leaves the session as it was; a silent server is given up
// on after a while.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OnlineHarness.h"
#include "online/OnlinePeer.h"
#include "platform/SimulatedNetwork.h"

namespace morvane {
namespace {

using test::caseName;
using test::kFrameMs;
using test::kServer;

// The room code the fake server reports in its room messages; the unreachable-server test also
// asks to join it.
constexpr RoomCode kCode{'K', 'X', 'A', 'M', 'Z'};
// Leads every sentence the peer gives for a message that does not fit; misfit() appends the case
// and a full stop.
constexpr std::string_view kMisfit = "The server sent a message that does not fit this match: ";

// Counts frames and folds in the seats' held buttons.
struct TallyMatch {
    // Folds each frame's held buttons seat by seat: starting at 0, seats holding 1 and 0 give
    // 0*31+1 = 1, then 1*31+0 = 31.
    std::uint64_t tally = 0;
    int frames = 0;
    FrameCues step(const FrameInput& input) {
        for (const PlayerInput& player : input.players) tally = tally * 31 + player.held;
        ++frames;
        // No cues: only the fold and the frame count matter here.
        return {};
    }
    // Adds the frame count, so a run where nobody holds anything still changes the checksum each
    // frame (tally stays 0, checksum equals frames).
    std::uint64_t checksum() const { return tally + static_cast<std::uint64_t>(frames); }
    bool operator==(const TallyMatch&) const = default;
};

using Peer = OnlinePeer<TallyMatch>;

// One machine playing seat 0 of two, and the server endpoint the test speaks for.
class FakeServer {
public:
    // peer_ is built from *machine_, which works only because machine_ is declared above peer_ and
    // so is made first.
    FakeServer()
        : peer_(*machine_, OnlineSetup{kServer, "1.0.0", 7, 2}, [](const MatchStart&) { return TallyMatch{}; }) {
        peer_.createRoom(2, 1);
    }

    // Lets 16 ms pass: the server hears what came, the machine pumps and plays.
    void tick(int frames = 1) {
        // The order of each frame: the clock moves first, then the server reads what reached it,
        // then the machine pumps and, if playing, plays one frame.
        for (int i = 0; i < frames; ++i) {
            network_.advance(kFrameMs);
            while (std::optional<NetEvent> event = server_->poll()) {
                // client_ is known only from here on, so nothing can be said to the machine before
                // a tick has delivered the connection.
                if (event->kind == NetEvent::Kind::Connected) client_ = event->peer;
                // Stays set once the machine hangs up; nothing clears it.
                if (event->kind == NetEvent::Kind::Disconnected) dropped_ = true;
                if (event->kind != NetEvent::Kind::Received) continue;
                std::optional<Message> message = decodeMessage(event->data);
                // Bytes the server cannot read are skipped; only the peer's reading is under test.
                if (!message) continue;
                // Until answerPings() is called, pings go unanswered, though they are still kept
                // in heard_; this is what separates the two silent-in-play cases below.
                if (const auto* ping = std::get_if<Ping>(&*message); ping && answersPings_) say(Pong{ping->timeMs});
                heard_.push_back(*message);
            }
            peer_.pump(network_.nowMs());
            // One default input, for the single seat this machine plays.
            const WireInput own{};
            // Once the peer has ended it no longer plays, so its frame stops; the hostile test
            // checks that.
            if (peer_.stage() == OnlineStage::Playing) peer_.play(std::span(&own, 1));
        }
    }

    // A server that is there but relays nothing still answers pings.
    void answerPings() { answersPings_ = true; }

    void say(const Message& message, NetChannel channel = NetChannel::Control) {
        sayBytes(encodeMessage(message), channel);
    }
    void sayBytes(const std::vector<std::uint8_t>& bytes, NetChannel channel = NetChannel::Control) {
        // A failed ASSERT here returns only from this helper; the tests check HasFatalFailure()
        // after driving the server.
        ASSERT_TRUE(server_->send(client_, channel, bytes));
    }

    // Greeted and asked for a room, as the machine does on its own.
    void meet() {
        // Five frames for the connection and the machine's own request for a room to cross the 5
        // ms lines.
        tick(5);
        ASSERT_TRUE(heard<CreateRoom>()) << "the machine asked for no room";
    }
    void openRoom() {
        meet();
        // The room the machine asked for, with seat 0 as its own; later cases send other room
        // messages against this.
        say(RoomJoined{kCode, 2, 0, 1});
        tick(3);
        ASSERT_EQ(peer_.stage(), OnlineStage::InRoom) << peer_.problem();
    }
    void startMatch() {
        openRoom();
        // The second field is the seat count and matches the room's 2; the more_seats case sends 3
        // instead.
        say(MatchStart{99, 2});
        tick(3);
        ASSERT_EQ(peer_.stage(), OnlineStage::Playing) << peer_.problem();
    }
    // The other seat's machine plays along: its inputs come every frame.
    void playAlong(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Inputs for seat 1, the other machine's, at frame otherFrames_, one frame per tick so
            // that seat keeps pace with the machine.
            say(Inputs{1, 0, static_cast<std::uint32_t>(otherFrames_), {WireInput{}}}, NetChannel::Inputs);
            ++otherFrames_;
            tick();
        }
    }

    // Looks through everything heard since the start, not only the last tick.
    template <typename M>
    bool heard() const {
        for (const Message& message : heard_)
            if (std::holds_alternative<M>(message)) return true;
        return false;
    }

    Peer& peer() { return peer_; }
    bool dropped() const { return dropped_; }
    std::uint64_t nowMs() const { return network_.nowMs(); }
    int otherFrames() const { return otherFrames_; }

private:
    // A fixed seed, so each run of a case plays the same network.
    SimulatedNetwork network_{3};
    // The server's end and the machine's both have 5 ms lines; both must exist before peer_ is
    // built.
    std::unique_ptr<SimulatedLink> server_ = network_.endpoint(kServer, {5, 0, 0, 0});
    std::unique_ptr<SimulatedLink> machine_ = network_.endpoint({"machine", 1}, {5, 0, 0, 0});
    Peer peer_;
    // kNoPeer until a Connected event names the machine.
    PeerId client_ = kNoPeer;
    std::vector<Message> heard_;
    bool dropped_ = false;
    bool answersPings_ = false;
    int otherFrames_ = 0;
};

// One lie: its case name, how to bring the peer to it and tell it, and the sentence the peer must
// end with.
struct Lie {
    const char* name;
    std::function<void(FakeServer&)> tell;
    std::string problem;
};

class HostileServer : public ::testing::TestWithParam<Lie> {};

TEST_P(HostileServer, EndsTheMatchWithASentenceAndDropsTheServer) {
    const Lie& lie = GetParam();
    FakeServer server;
    lie.tell(server);
    // A fatal failure in a helper ends only that helper, so the test stops here rather than
    // judging a peer that never got where the lie needed it.
    if (HasFatalFailure()) return;
    // Null when the lie comes before a match has started; frameBefore is read before any tick
    // delivers the lie.
    const Peer::Session* session = server.peer().session();
    const int frameBefore = session ? session->frame() : 0;
    // Five frames are ample for the lie to cross a 5 ms line and be acted on.
    server.tick(5);
    EXPECT_EQ(server.peer().stage(), OnlineStage::Ended);
    EXPECT_EQ(server.peer().problem(), lie.problem);
    EXPECT_TRUE(server.dropped()) << "the machine kept the connection";
    if (session) {
        // At most one frame may pass after the lie was said.
        EXPECT_LE(session->frame(), frameBefore + 1) << "the match went on";
        // The session must not have handed seat 1 to a computer from frame 0, as the
        // seat_left_from_frame_0_late lie asks.
        EXPECT_NE(session->computerFrom(1), std::optional<int>(0)) << "a computer took seat 1 from the start";
    }
}

// For example, misfit("a second room") gives kMisfit followed by "a second room.".
std::string misfit(const std::string& what) { return std::string(kMisfit) + what + "."; }

// Forty frames of the other seat's inputs, then the lie lands in the middle of the match.
void afterPlay(FakeServer& server, const Message& message, NetChannel channel = NetChannel::Control) {
    server.startMatch();
    server.playAlong(40);
    server.say(message, channel);
}

INSTANTIATE_TEST_SUITE_P(
    Lies, HostileServer,
    ::testing::Values(Lie{"own_seat_left",
                          [](FakeServer& s) {
                              afterPlay(s, SeatLeft{0, false, 50});
                          },
                          misfit("a seat this machine plays left")},
                      Lie{"seat_left_from_frame_0_late",
                          [](FakeServer& s) {
                              // After 40 frames have been played, a leave dated frame 0 reaches
                              // back before them.
                              afterPlay(s, SeatLeft{1, true, 0});
                          },
                          misfit("a seat left before frames it had played")},
                      Lie{"seat_left_twice",
                          [](FakeServer& s) {
                              // The first leave, at frame 40, is honest and is given three frames
                              // to land; only the second, for the same seat, is the lie.
                              afterPlay(s, SeatLeft{1, true, 40});
                              s.tick(3);
                              s.say(SeatLeft{1, true, 60});
                          },
                          misfit("a seat left twice")},
                      Lie{"seat_held_that_had_not_left",
                          [](FakeServer& s) {
                              afterPlay(s, SeatHeld{1, 100, false});
                          },
                          misfit("a seat held whose player had not left")},
                      Lie{"seat_back_that_had_not_left",
                          [](FakeServer& s) {
                              afterPlay(s, SeatBack{1, 100});
                          },
                          misfit("a seat back whose player had not left")},
                      Lie{"held_frames_taken_back",
                          [](FakeServer& s) {
                              s.startMatch();
                              s.playAlong(40);
                              // An honest leave at the current frame, then a hold to 30 frames
                              // past it, then one to only 10 past it, which takes held frames
                              // back.
                              s.say(SeatLeft{1, true, static_cast<std::uint32_t>(s.otherFrames()), true});
                              s.say(SeatHeld{1, static_cast<std::uint32_t>(s.otherFrames() + 30), false});
                              s.say(SeatHeld{1, static_cast<std::uint32_t>(s.otherFrames() + 10), false});
                          },
                          misfit("a held seat's frames taken back")},
                      Lie{"return_nobody_asked_for",
                          [](FakeServer& s) {
                              // A return message when the machine never asked to come back.
                              afterPlay(s, Rejoined{kCode, 2, 0, 1, {}, {}});
                          },
                          misfit("a return nobody asked for")},
                      Lie{"seat_out_of_range_left",
                          [](FakeServer& s) {
                              // Seat 3 in a match of two seats.
                              afterPlay(s, SeatLeft{3, false, 50});
                          },
                          misfit("a seat the match does not have left")},
                      Lie{"seat_left_before_the_match",
                          [](FakeServer& s) {
                              s.openRoom();
                              s.say(SeatLeft{1, false, 0});
                          },
                          misfit("a seat left before the match began")},
                      Lie{"second_room",
                          [](FakeServer& s) {
                              s.openRoom();
                              // The same room again, after the machine is already in it.
                              s.say(RoomJoined{kCode, 2, 0, 1});
                          },
                          misfit("a second room")},
                      Lie{"room_mid_match",
                          [](FakeServer& s) {
                              afterPlay(s, RoomJoined{kCode, 2, 0, 1});
                          },
                          misfit("a room in the middle of the match")},
                      Lie{"room_not_asked_for",
                          [](FakeServer& s) {
                              s.meet();
                              // A room that differs from the room the machine asked for and was
                              // given at seat 0.
                              s.say(RoomJoined{kCode, 4, 1, 1});
                          },
                          misfit("a room other than the one asked for")},
                      Lie{"more_seats_than_the_room",
                          [](FakeServer& s) {
                              s.openRoom();
                              s.say(MatchStart{1, 3});
                          },
                          misfit("a match of 3 seats in a room of 2")},
                      Lie{"match_start_before_a_room",
                          [](FakeServer& s) {
                              s.meet();
                              // Only met, not in a room, when the match start comes.
                              s.say(MatchStart{1, 2});
                          },
                          misfit("a match start before a room")},
                      Lie{"second_match_start",
                          [](FakeServer& s) {
                              afterPlay(s, MatchStart{2, 2});
                          },
                          misfit("a second match start")},
                      Lie{"inputs_for_own_seat",
                          [](FakeServer& s) {
                              // Seat 0 is the one this machine plays itself.
                              afterPlay(s, Inputs{0, 0, 30, {WireInput{1, 1}}}, NetChannel::Inputs);
                          },
                          misfit("inputs for a seat this machine plays")},
                      Lie{"inputs_for_no_seat",
                          [](FakeServer& s) {
                              afterPlay(s, Inputs{3, 0, 30, {WireInput{1, 1}}}, NetChannel::Inputs);
                          },
                          misfit("inputs for a seat the match does not have")},
                      Lie{"inputs_far_ahead",
                          [](FakeServer& s) {
                              // A frame number near the top of 32 bits, far beyond the 40 played.
                              afterPlay(s, Inputs{1, 0, 4'000'000'000u, {WireInput{1, 1}}}, NetChannel::Inputs);
                          },
                          misfit("inputs far ahead of the match")},
                      Lie{"input_that_changed",
                          [](FakeServer& s) {
                              // Frame 10 of seat 1 already came as a default input during
                              // playAlong; this one says something else for it.
                              afterPlay(s, Inputs{1, 0, 10, {WireInput{1, 0}}}, NetChannel::Inputs);
                          },
                          misfit("an input that changed")},
                      Lie{"checksum_off_the_grid",
                          [](FakeServer& s) {
                              // 59 is a frame the peer takes no checksum for, by the expected
                              // sentence; the next case uses frame 60 and fails only on the seat.
                              afterPlay(s, Checksum{1, 59, 1});
                          },
                          misfit("a checksum for frame 59")},
                      Lie{"checksum_for_own_seat",
                          [](FakeServer& s) {
                              afterPlay(s, Checksum{0, 60, 1});
                          },
                          misfit("a checksum from a seat not another's")},
                      Lie{"a_players_message", [](FakeServer& s) { afterPlay(s, Ping{5}); },
                          misfit("a kind only players send")},
                      Lie{"unreadable_bytes",
                          [](FakeServer& s) {
                              s.startMatch();
                              // Bytes that must not decode as a message: this sentence has no
                              // misfit prefix.
                              s.sayBytes({0xEE, 1, 2});
                          },
                          "The server sent a message that could not be read."}),
    caseName<Lie>);

// What the tables above cannot show: an honest leaver still gives its seat
// to a computer from the frame named, after the fake server's checks.
TEST(HostileServerHonestLeave, AComputerTakesTheSeatFromTheFrameNamed) {
    FakeServer server;
    server.startMatch();
    // After 40 frames, so the leave names frame 40.
    server.playAlong(40);
    server.say(SeatLeft{1, false, static_cast<std::uint32_t>(server.otherFrames())});
    // No inputs come for seat 1 from now on; only a computer in its seat lets the match go on.
    server.tick(40);
    ASSERT_EQ(server.peer().stage(), OnlineStage::Playing) << server.peer().problem();
    EXPECT_EQ(server.peer().session()->computerFrom(1), server.otherFrames());
    // Past 60, well beyond the 40 frames seat 1's inputs came for, which only the computer's turns
    // can confirm.
    EXPECT_GT(server.peer().session()->confirmed(), 60);
}

// One stage to fall silent in: how to reach it, how long the peer must wait, and the sentence it
// then gives.
struct Silence {
    const char* name;
    std::function<void(FakeServer&)> before;
    std::uint64_t limitMs;
    std::string problem;
};

class SilentServer : public ::testing::TestWithParam<Silence> {};

// The peer waits as long as the stage allows, not a frame less, then gives up.
TEST_P(SilentServer, IsGivenUpOnWithASentence) {
    const Silence& silence = GetParam();
    FakeServer server;
    silence.before(server);
    if (HasFatalFailure()) return;
    // The wait is measured from after the stage was reached, not from the start.
    const std::uint64_t quietFrom = server.nowMs();
    // Ten frames short of the limit the peer must still be in; with a 6000 ms limit and 16 ms
    // frames that is 375-10 = 365 ticks, 5840 ms.
    server.tick(static_cast<int>(silence.limitMs / kFrameMs) - 10);
    EXPECT_NE(server.peer().stage(), OnlineStage::Ended) << server.peer().problem();
    // Twenty more frames cross the limit with ten frames to spare.
    server.tick(20);
    EXPECT_EQ(server.peer().stage(), OnlineStage::Ended);
    EXPECT_EQ(server.peer().problem(), silence.problem);
    EXPECT_TRUE(server.dropped());
    // Frame counts round down, so this confirms the peer really waited the whole limit.
    EXPECT_GE(server.nowMs() - quietFrom, silence.limitMs);
}

// Default timeouts, read only for the limits each stage is checked against.
const OnlineTimeouts kTimeouts{};

INSTANTIATE_TEST_SUITE_P(
    Stages, SilentServer,
    ::testing::Values(Silence{"no_answer_to_the_request", [](FakeServer&) {}, kTimeouts.answerMs,
                              "The server did not answer the request for a room."},
                      Silence{"room_never_fills", [](FakeServer& s) { s.openRoom(); }, kTimeouts.roomMs,
                              "The room did not fill in time."},
                      Silence{"no_inputs_in_play",
                              [](FakeServer& s) {
                                  s.startMatch();
                                  // Pings are still answered, so only the missing inputs can end
                                  // the match.
                                  s.answerPings();
                                  s.playAlong(30);
                              },
                              kTimeouts.progressMs, "Nothing came from the other players for 30 seconds."},
                      Silence{"nothing_at_all_in_play",
                              [](FakeServer& s) {
                                  s.startMatch();
                                  // Nothing answers pings here, so the server's own silence is
                                  // what ends it.
                                  s.playAlong(30);
                              },
                              kTimeouts.serverSilentMs, "Nothing came from the server for 6 seconds."}),
    caseName<Silence>);

// Nobody listens at the address: the machine says so instead of waiting.
TEST(SilentServerUnreachable, SaysTheServerCannotBeReached) {
    SimulatedNetwork network(5);
    const std::unique_ptr<SimulatedLink> machine = network.endpoint({"machine", 1});
    const NetAddress nowhere{"nowhere", 9};
    Peer peer(*machine, OnlineSetup{nowhere, "1.0.0", 7, 2}, [](const MatchStart&) { return TallyMatch{}; });
    // Joins by code instead of creating a room, at an address where nobody listens.
    peer.joinRoom(kCode, 1);
    // Capped at 1000 frames so a peer that never gives up cannot hang the test.
    for (int frame = 0; frame < 1000 && peer.stage() != OnlineStage::Ended; ++frame) {
        network.advance(kFrameMs);
        peer.pump(network.nowMs());
    }
    EXPECT_EQ(peer.stage(), OnlineStage::Ended);
    // The sentence names the address the machine tried, host and port.
    EXPECT_EQ(peer.problem(), "Cannot reach the server at nowhere:9.");
}

}  // namespace
}  // namespace morvane
