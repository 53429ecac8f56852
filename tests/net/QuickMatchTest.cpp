// Quick match on the meeting server: the queue pairs players of like rating
// in a room of their own, widens its window with the wait, never pairs a
// player with itself, and the referee's rounds (and a leaver's loss) reach
// the ladder once each.
#include <gtest/gtest.h>

#include <map>

#include "core/Buttons.h"
#include "net/RoomServer.h"
#include "platform/SimulatedNetwork.h"

namespace morvane {
namespace {

const NetAddress kServerAddress{"server", 7777};
// Each player's Hello repeats this version and rules hash.
const ServerIdentity kIdentity{"1.0.0", 0xABCDEF};

// The first byte is the id and the last byte is fixed, so each id gives a distinct key.
PlayerId playerNamed(std::uint8_t id) {
    PlayerId hash{};
    hash[0] = id;
    hash[31] = 0x5A;
    return hash;
}

// The ladder as the server sees it: ratings handed out by the test, every
// result written down.
class TallyLadder final : public Ladder {
public:
    // Only players the test rated are found, each with a deviation of 100 and one match.
    std::optional<LadderEntry> player(const PlayerId& player) override {
        const auto it = ratings.find(player);
        if (it == ratings.end()) return std::nullopt;
        return LadderEntry{player, "", Rating{it->second, 100, 0.06}, 1};
    }
    RecordResult record(const MatchOutcome& outcome) override {
        results.push_back(outcome);
        // Every result gets the same ratings back: 1516/90 for the winner and 1484/90 for the
        // loser; the rated test expects these in RoomMembers.
        return {RatedMatch{Rating{1516, 90, 0.06}, Rating{1484, 90, 0.06}}, false, {}};
    }
    std::vector<LadderEntry> top(int count) override {
        std::vector<LadderEntry> rows;
        // At most 45 rows, whatever the count; the paging test depends on that number.
        for (int i = 0; i < count && i < 45; ++i) rows.push_back({playerNamed(1), std::to_string(i), {}, i});
        return rows;
    }

    std::map<PlayerId, double> ratings;
    std::vector<MatchOutcome> results;
};

// A run of the match the test steers: which rounds end, and whether one is
// under way.
class SteeredReferee final : public MatchReferee {
public:
    // Each referee the server builds adds itself to the test's list, so the test can steer it; the
    // list does not own it.
    explicit SteeredReferee(std::vector<SteeredReferee*>& made) { made.push_back(this); }
    void addInput(int, int, WireInput) override {}
    void seatToComputer(int, int) override {}
    void seatToPlayer(int, int) override {}
    int stepKnown() override { return 0; }
    int frame() const override { return 0; }
    std::optional<std::uint64_t> checksumAfter(int) const override { return std::nullopt; }
    // The exchange hands out pending round ends once and leaves the list empty.
    std::vector<RoundEnd> takeRoundEnds() override { return std::exchange(ended, {}); }
    bool roundUnderWay() const override { return underWay; }

    std::vector<RoundEnd> ended;
    bool underWay = false;
};

struct Player {
    std::unique_ptr<SimulatedLink> link;
    PeerId server = kNoPeer;
    // Every decoded message from the server, in arrival order.
    std::vector<Message> heard;

    void send(const Message& message, NetChannel channel = NetChannel::Control) {
        ASSERT_TRUE(link->send(server, channel, encodeMessage(message)));
    }
    template <typename M>
    std::optional<M> last() const {
        // The search runs newest first, so `last` returns the most recent message of that type.
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (const M* m = std::get_if<M>(&*it)) return *m;
        return std::nullopt;
    }
};

class QuickMatchTest : public ::testing::Test {
protected:
    // The server takes references to `serverLink` and `ladder`, and both are declared before it,
    // so they exist by the time it is built. Each match gets a fresh SteeredReferee.
    QuickMatchTest()
        : server(
              *serverLink, kIdentity, ServerLimits{}, 42,
              [this](const MatchStart&) { return std::make_unique<SteeredReferee>(referees); }, &ladder) {}

    // A greeted player; `id` 0 gives no key.
    Player& player(std::uint8_t id, const std::string& name) {
        players.push_back(std::make_unique<Player>());
        Player& p = *players.back();
        // Each player gets its own host name and a link with a 5 ms delay.
        p.link = network.endpoint({"host" + std::to_string(players.size()), 1}, {5, 0, 0, 0});
        p.server = p.link->connect(kServerAddress);
        // The connection settles before the Hello is sent.
        settle();
        p.send(
            Hello{kProtocolVersion, kIdentity.version, kIdentity.rulesHash, id ? playerNamed(id) : PlayerId{}, name});
        settle();
        return p;
    }

    // Each round advances 5 ms, lets the server serve, and then drains every player's link,
    // keeping only received data. Ten rounds make 50 ms.
    void settle(int rounds = 10) {
        for (int round = 0; round < rounds; ++round) {
            network.advance(5);
            server.serve(network.nowMs());
            for (auto& p : players) {
                while (std::optional<NetEvent> event = p->link->poll()) {
                    if (event->kind != NetEvent::Kind::Received) continue;
                    std::optional<Message> message = decodeMessage(event->data);
                    ASSERT_TRUE(message) << "the server sent something undecodable";
                    p->heard.push_back(*message);
                }
            }
        }
    }

    // Seconds of simulated time.
    void wait(int seconds) { settle(seconds * 200); }

    TallyLadder ladder;
    std::vector<SteeredReferee*> referees;
    SimulatedNetwork network{3};
    std::unique_ptr<SimulatedLink> serverLink = network.endpoint(kServerAddress);
    RoomServer server;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(QuickMatchTest, TwoPlayersOfLikeRatingGetARoomOfTheirOwnAndSeeEachOther) {
    Player& ann = player(1, "ANN");
    Player& bob = player(2, "BOB");
    ann.send(QuickMatch{});
    settle();
    // A single player stays queued and gets no room.
    EXPECT_FALSE(ann.last<RoomJoined>()) << "alone in the queue";
    bob.send(QuickMatch{});
    settle();
    const std::optional<RoomJoined> a = ann.last<RoomJoined>();
    const std::optional<RoomJoined> b = bob.last<RoomJoined>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->code, b->code);
    EXPECT_EQ(a->seats, 2);
    // The two players hold different seats of the same two-seat room.
    EXPECT_NE(a->firstSeat, b->firstSeat);
    EXPECT_TRUE(ann.last<MatchStart>() && ann.last<MatchStart>() == bob.last<MatchStart>());
    const std::optional<RoomMembers> members = ann.last<RoomMembers>();
    ASSERT_TRUE(members);
    ASSERT_EQ(members->members.size(), 2u);
    // The member list is indexed by seat.
    EXPECT_EQ(members->members[a->firstSeat].name, "ANN");
    EXPECT_EQ(members->members[b->firstSeat].name, "BOB");
    EXPECT_EQ(server.queued(), 0);
    EXPECT_EQ(server.counters().quickMatches, 1u);
}

TEST_F(QuickMatchTest, TheWindowWidensWithTheWaitAndNeverPairsAPlayerWithItself) {
    // The ratings are 400 points apart.
    ladder.ratings[playerNamed(1)] = 1500;
    ladder.ratings[playerNamed(2)] = 1900;
    Player& strong = player(2, "TOP");
    // Both connections send the same key, so they are one player to the queue.
    Player& twin = player(2, "TOP");  // the same player on a second machine
    Player& weak = player(1, "NEW");
    for (Player* p : {&strong, &twin, &weak}) p->send(QuickMatch{});
    settle();
    // No pair is possible: the strangers are 400 apart, and the twins are one player.
    EXPECT_EQ(server.queued(), 3) << "400 points apart, and a player and itself";
    wait(20);
    EXPECT_EQ(server.queued(), 3) << "the window is 100 points, 10 wider each second: 300 after 20 s";
    wait(12);
    // After 32 s the window is 420 points, which covers the 400 between NEW and TOP.
    EXPECT_EQ(server.queued(), 1) << "400 points after 30 s";
    EXPECT_TRUE(weak.last<RoomJoined>());
    // Exactly one of the two TOP connections was paired.
    EXPECT_NE(strong.last<RoomJoined>().has_value(), twin.last<RoomJoined>().has_value());
    wait(70);
    EXPECT_FALSE(weak.last<Refused>()) << "nobody waiting in the queue is let go as idle";
    EXPECT_EQ(server.queued(), 1);
}

TEST_F(QuickMatchTest, NoComputerJoinsAQuickMatch) {
    Player& ann = player(1, "ANN");
    Player& bob = player(2, "BOB");
    ann.send(QuickMatch{});
    bob.send(QuickMatch{});
    settle();
    const auto seat = static_cast<std::uint8_t>(ann.last<RoomJoined>()->firstSeat);
    const std::size_t heard = bob.heard.size();
    // The second frame holds C, which would seat a computer; the server counts the message as
    // malformed and forwards neither frame.
    ann.send(Inputs{seat, 0, 0, {WireInput{BTN_A, BTN_A}, WireInput{BTN_C, BTN_C}}}, NetChannel::Inputs);
    settle();
    EXPECT_EQ(bob.heard.size(), heard) << "C seats a computer: the inputs go no further";
    EXPECT_EQ(server.counters().malformed, 1u);
}

TEST_F(QuickMatchTest, AQuickMatchNeedsAPlayerKey) {
    // Id 0 sends no key, so quick match is refused as unrated.
    Player& nobody = player(0, "");
    nobody.send(QuickMatch{});
    settle();
    ASSERT_TRUE(nobody.last<Refused>());
    EXPECT_EQ(nobody.last<Refused>()->reason, Refusal::Unrated);
    EXPECT_EQ(server.queued(), 0);
}

TEST_F(QuickMatchTest, EveryRoundWithAWinnerIsRatedAndALeaverLosesTheRoundUnderWay) {
    Player& ann = player(1, "ANN");
    Player& bob = player(2, "BOB");
    ann.send(QuickMatch{});
    bob.send(QuickMatch{});
    settle();
    ASSERT_EQ(referees.size(), 1u);
    const int annSeat = ann.last<RoomJoined>()->firstSeat;
    SteeredReferee& referee = *referees[0];
    // Two round ends: frame 600, won by Ann's seat, and frame 1200, with no winner.
    referee.ended = {{600, annSeat}, {1200, std::nullopt}};
    ann.send(Checksum{static_cast<std::uint8_t>(annSeat), 60, 1});  // anything that makes the referee step
    settle();
    // Only the round with a winner reaches the ladder.
    ASSERT_EQ(ladder.results.size(), 1u) << "a round nobody won is no result";
    EXPECT_EQ(ladder.results[0].winner, playerNamed(1));
    EXPECT_EQ(ladder.results[0].loser, playerNamed(2));
    EXPECT_EQ(ladder.results[0].winnerName, "ANN");
    // The ratings the ladder returned are shown to the room.
    EXPECT_EQ(ann.last<RoomMembers>()->members[annSeat].rating, (ShownRating{1516, 90})) << "new ratings shown";

    // A round is under way as Ann leaves, so Bob is recorded as the winner.
    referee.underWay = true;
    ann.send(Leave{});
    settle();
    ASSERT_EQ(ladder.results.size(), 2u);
    EXPECT_EQ(ladder.results[1].winner, playerNamed(2)) << "the leaver lost the round it left";
    // Ann's seat is now the computer's, so Bob's win at frame 1800 is against the computer.
    referee.ended = {{1800, 1 - annSeat}};
    bob.send(Checksum{static_cast<std::uint8_t>(1 - annSeat), 60, 1});
    settle();
    EXPECT_EQ(ladder.results.size(), 2u) << "against the computer nothing is rated";
    // Two ratings in all: the round won and the leaver's loss.
    EXPECT_EQ(server.counters().rated, 2u);
}

TEST_F(QuickMatchTest, TheHostMayStartEarlyOnceSomeoneCame) {
    Player& host = player(1, "ANN");
    // A room of four seats with one local seat and no requested code.
    host.send(CreateRoom{4, 1, std::nullopt});
    settle();
    const RoomCode code = host.last<RoomJoined>()->code;
    host.send(StartEarly{});
    settle();
    // A host alone cannot start early.
    EXPECT_FALSE(host.last<MatchStart>()) << "alone, there is nobody to play";
    Player& guest = player(2, "BOB");
    guest.send(JoinRoom{code, 1});
    settle();
    guest.send(StartEarly{});
    settle();
    // A StartEarly from a guest is ignored.
    EXPECT_FALSE(guest.last<MatchStart>()) << "only the host starts";
    ASSERT_EQ(host.last<RoomMembers>()->members.size(), 2u) << "the lobby shows who came";
    host.send(StartEarly{});
    settle();
    ASSERT_TRUE(guest.last<MatchStart>());
    // The match gets the two seats taken, not the four the room was made with.
    EXPECT_EQ(guest.last<MatchStart>()->seats, 2) << "the match has the seats taken";
    EXPECT_EQ(host.last<MatchStart>(), guest.last<MatchStart>());
    // A room the host created sends no result to the ladder here.
    EXPECT_TRUE(ladder.results.empty());
}

TEST_F(QuickMatchTest, TheTableComesInPagesThatEachFitAPacket) {
    // Shown with TallyLadder's deviation of 100.
    ladder.ratings[playerNamed(1)] = 1700;
    Player& ann = player(1, "ANN");
    ann.send(AskRatings{});
    settle();
    std::vector<Ratings> pages;
    for (const Message& message : ann.heard)
        if (const auto* page = std::get_if<Ratings>(&message)) pages.push_back(*page);
    // 45 rows at 20 a page make pages of 20, 20 and 5; the last page starts at row 40.
    ASSERT_EQ(pages.size(), 3u) << "45 rows, 20 a page";
    EXPECT_EQ(pages[0].own, (ShownRating{1700, 100}));
    EXPECT_EQ(pages[2].first, 40);
    EXPECT_EQ(pages[2].rows.size(), 5u);
    // Each page must stay within 1200 bytes when encoded.
    for (const Ratings& page : pages) EXPECT_LE(encodeMessage(page).size(), 1200u);
}

}  // namespace
}  // namespace morvane
