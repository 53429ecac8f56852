// The meeting server over the simulated network: greetings checked, rooms
// opened and joined by code, a full room dealt one seed, inputs passed on only
// for one's own seats, leavers announced, and bad packets counted and dropped.
#include <gtest/gtest.h>

#include "net/RoomServer.h"
#include "platform/SimulatedNetwork.h"

namespace morvane {
namespace {

const NetAddress kServerAddress{"server", 7777};
const ServerIdentity kIdentity{"1.0.0", 0xABCDEF};

struct Client {
    std::unique_ptr<SimulatedLink> link;
    PeerId server = kNoPeer;
    std::vector<Message> heard;
    std::vector<NetChannel> channels;
    bool dropped = false;

    void send(const Message& message, NetChannel channel = NetChannel::Control) {
        ASSERT_TRUE(link->send(server, channel, encodeMessage(message)));
    }
    template <typename M>
    std::optional<M> last() const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (const M* m = std::get_if<M>(&*it)) return *m;
        return std::nullopt;
    }
};

class RoomServerTest : public ::testing::Test {
protected:
    RoomServerTest() : server(*serverLink, kIdentity, limits(), 42) {}

    static ServerLimits limits() {
        ServerLimits limits;
        limits.maxRooms = 3;
        limits.perAddress = 6;
        return limits;
    }

    Client& client(const std::string& host = "player", bool greet = true) {
        clients.push_back(std::make_unique<Client>());
        Client& c = *clients.back();
        c.link = network.endpoint({host, static_cast<std::uint16_t>(clients.size())}, {5, 0, 0, 0});
        c.server = c.link->connect(kServerAddress);
        settle();
        if (greet) {
            c.send(Hello{kProtocolVersion, kIdentity.version, kIdentity.rulesHash});
            settle();
        }
        return c;
    }

    // Lets the packets arrive and every side handle them.
    void settle() {
        for (int round = 0; round < 10; ++round) {
            network.advance(5);
            server.serve(network.nowMs());
            for (auto& c : clients) {
                if (!c->link) continue;
                while (std::optional<NetEvent> event = c->link->poll()) {
                    if (event->kind == NetEvent::Kind::Disconnected) c->dropped = true;
                    if (event->kind != NetEvent::Kind::Received) continue;
                    std::optional<Message> message = decodeMessage(event->data);
                    ASSERT_TRUE(message) << "the server sent something undecodable";
                    c->heard.push_back(*message);
                    c->channels.push_back(event->channel);
                }
            }
        }
    }

    RoomCode openRoom(Client& host, std::uint8_t seats, std::uint8_t local = 1) {
        host.send(CreateRoom{seats, local, std::nullopt});
        settle();
        const std::optional<RoomJoined> joined = host.last<RoomJoined>();
        EXPECT_TRUE(joined);
        return joined ? joined->code : RoomCode{};
    }

    // A host and a guest in a two-seat room, its match started.
    RoomCode startPair(Client& host, Client& guest) {
        const RoomCode code = openRoom(host, 2);
        guest.send(JoinRoom{code, 1});
        settle();
        return code;
    }

    SimulatedNetwork network{3};
    std::unique_ptr<SimulatedLink> serverLink = network.endpoint(kServerAddress);
    RoomServer server;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(RoomServerTest, RefusesOtherVersionsAndRulesWithASentence) {
    struct Case {
        Hello hello;
        Refusal expected;
    };
    for (const Case& c : {Case{{kProtocolVersion, "0.9.0", kIdentity.rulesHash}, Refusal::OtherVersion},
                          Case{{kProtocolVersion + 1, kIdentity.version, kIdentity.rulesHash}, Refusal::OtherVersion},
                          Case{{kProtocolVersion, kIdentity.version, 1}, Refusal::OtherRules}}) {
        Client& player = client("player", false);
        player.send(c.hello);
        settle();
        ASSERT_TRUE(player.last<Refused>());
        EXPECT_EQ(player.last<Refused>()->reason, c.expected);
        EXPECT_TRUE(player.dropped);
    }
    EXPECT_EQ(server.clients(), 0);
}

TEST_F(RoomServerTest, AFullRoomStartsEveryoneWithOneSeed) {
    Client& host = client();
    const RoomCode code = openRoom(host, 4, 2);
    EXPECT_EQ(host.last<RoomJoined>()->firstSeat, 0);
    Client& second = client();
    second.send(JoinRoom{code, 1});
    settle();
    EXPECT_EQ(second.last<RoomJoined>()->firstSeat, 2);
    EXPECT_EQ(host.last<RoomSeats>(), RoomSeats{3}) << "those waiting count who is still missing";
    EXPECT_FALSE(second.last<RoomSeats>()) << "a newcomer knows from its own seats";
    EXPECT_FALSE(host.last<MatchStart>()) << "one seat is still free";
    Client& third = client();
    third.send(JoinRoom{code, 1});
    settle();
    const std::optional<MatchStart> start = host.last<MatchStart>();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->seats, 4);
    EXPECT_EQ(second.last<MatchStart>(), start);
    EXPECT_EQ(third.last<MatchStart>(), start);

    Client& twin = client();
    twin.send(CreateRoom{2, 1, code});
    settle();
    EXPECT_EQ(twin.last<Refused>()->reason, Refusal::CodeTaken);
    twin.send(CreateRoom{2, 1, RoomCode{'Q', 'Q', 'Q', 'Q', 'Q'}});
    settle();
    EXPECT_EQ(twin.last<RoomJoined>()->code, (RoomCode{'Q', 'Q', 'Q', 'Q', 'Q'})) << "a code agreed beforehand";

    Client& late = client();
    late.send(JoinRoom{code, 1});
    settle();
    EXPECT_EQ(late.last<Refused>()->reason, Refusal::MatchBegun) << "told why, not that there is no room";
    late.send(JoinRoom{{'A', 'A', 'A', 'A', 'A'}, 1});
    settle();
    EXPECT_EQ(late.last<Refused>()->reason, Refusal::NoSuchRoom);
}

TEST_F(RoomServerTest, PassesInputsOnOnlyForOnesOwnSeats) {
    Client& host = client();
    Client& guest = client();
    startPair(host, guest);
    const Inputs own{1, 0, 0, {{4, 0}, {4, 0}}};
    guest.send(own, NetChannel::Inputs);
    settle();
    EXPECT_EQ(host.last<Inputs>(), own);
    EXPECT_EQ(host.channels.back(), NetChannel::Inputs);
    const std::uint64_t before = server.counters().malformed;
    guest.send(Inputs{0, 0, 0, {{8, 0}}}, NetChannel::Inputs);
    settle();
    EXPECT_EQ(host.last<Inputs>(), own) << "seat 0 is the host's";
    EXPECT_EQ(server.counters().malformed, before + 1);

    guest.send(Inputs{1, 0, 200, {{2, 0}}}, NetChannel::Inputs);
    settle();
    EXPECT_EQ(host.last<Inputs>(), own) << "frame 200 a fraction of a second after the start: made up";
    EXPECT_EQ(server.counters().malformed, before + 2);

    guest.send(Checksum{1, 60, 77});
    settle();
    EXPECT_EQ(host.last<Checksum>(), (Checksum{1, 60, 77})) << "without a referee the machines compare";
    host.send(Ping{1234});
    settle();
    EXPECT_EQ(host.last<Pong>(), Pong{1234});
}

TEST_F(RoomServerTest, LeaversAreAnnouncedAndEmptyRoomsClosed) {
    Client& host = client();
    const RoomCode code = openRoom(host, 3);
    Client& second = client();
    second.send(JoinRoom{code, 1});
    Client& third = client();
    settle();
    third.send(JoinRoom{code, 1});
    settle();
    ASSERT_TRUE(host.last<MatchStart>());

    second.send(Inputs{1, 0, 0, {{1, 0}, {2, 0}}}, NetChannel::Inputs);
    second.send(Inputs{1, 0, 1, {{2, 0}, {3, 0}}}, NetChannel::Inputs);
    settle();
    second.send(Leave{});
    settle();
    EXPECT_EQ(host.last<SeatLeft>(), (SeatLeft{1, false, 3}));
    EXPECT_EQ(host.last<Inputs>(), (Inputs{1, 0, 0, {{1, 0}, {2, 0}, {3, 0}}}))
        << "the leaver's last inputs, once each";
    third.link.reset();  // killed: noticed once the time-out has run
    network.advance(SimulatedNetwork::kTimeoutMs);
    settle();
    EXPECT_EQ(host.last<SeatLeft>(), (SeatLeft{2, true, 0, true})) << "a lost connection may come back";
    EXPECT_EQ(server.rooms(), 1);
    host.link->disconnect(host.server);
    settle();
    EXPECT_EQ(server.rooms(), 1) << "held for those who may come back";
    network.advance(ServerLimits{}.returnMs);
    settle();
    EXPECT_EQ(server.rooms(), 0);
}

// Before the start a room has no seats to hand to a computer: whoever goes,
// with a goodbye or killed, closes it, and those who waited in it hear so at
// once rather than wait for a match that cannot come, free to meet again.
TEST_F(RoomServerTest, ARoomLeftBeforeItsMatchClosesAndTellsWhoWaited) {
    for (const bool killed : {false, true}) {
        Client& host = client();
        const RoomCode code = openRoom(host, 3);
        Client& guest = client();
        guest.send(JoinRoom{code, 1});
        settle();
        ASSERT_TRUE(guest.last<RoomJoined>());
        if (killed) {
            host.link.reset();
            network.advance(SimulatedNetwork::kTimeoutMs);
        } else {
            host.send(Leave{});
        }
        settle();
        EXPECT_EQ(guest.last<Refused>(), Refused{Refusal::RoomClosed}) << "killed " << killed;
        EXPECT_FALSE(guest.last<SeatLeft>()) << "killed " << killed;
        EXPECT_FALSE(guest.dropped);
        EXPECT_EQ(server.rooms(), 0);
        Client& late = client();
        late.send(JoinRoom{code, 1});
        settle();
        EXPECT_EQ(late.last<Refused>(), Refused{Refusal::NoSuchRoom});
        EXPECT_NE(openRoom(guest, 2), RoomCode{}) << "the one who waited may open a room of its own";
        guest.send(Leave{});
        settle();
    }
}

TEST_F(RoomServerTest, BoundsRoomsAddressesAndBadPackets) {
    for (int room = 0; room < 3; ++room) openRoom(client("busy"), 2);
    Client& fourth = client("busy");
    fourth.send(CreateRoom{2, 1, std::nullopt});
    settle();
    EXPECT_EQ(fourth.last<Refused>()->reason, Refusal::ServerFull);
    EXPECT_EQ(server.rooms(), 3);

    for (int more = 0; more < 2; ++more) client("busy");
    Client& seventh = client("busy", false);
    EXPECT_TRUE(seventh.dropped) << "six connections from one address at most";
    EXPECT_EQ(seventh.last<Refused>()->reason, Refusal::ServerFull);

    Client& noisy = client("noisy");
    const std::vector<std::uint8_t> garbage{0xEE, 1, 2};
    noisy.link->send(noisy.server, NetChannel::Control, garbage);
    settle();
    EXPECT_TRUE(noisy.dropped) << "what does not decode never came from an honest game";
    EXPECT_EQ(noisy.last<Refused>(), Refused{Refusal::HeldOff});

    Client& confused = client("confused");
    for (int i = 0; i < 8 && !confused.dropped; ++i) {
        confused.send(Checksum{0, 60, 1});  // in no room
        settle();
        EXPECT_EQ(confused.dropped, i == 7) << "a few messages out of place are forgiven, message " << i;
    }

    Client& mute = client("mute", false);
    EXPECT_LE(server.nextDeadlineMs(), network.nowMs() + ServerLimits{}.helloTimeoutMs);
    network.advance(6000);
    settle();
    EXPECT_TRUE(mute.dropped) << "a client that never greets is let go";
    EXPECT_FALSE(mute.last<Refused>()) << "without a word: it may not be who it claims";
}

// An honest machine playing four seats, a ping and a checksum a second, is
// never cut off; one that sends far more on either channel is, at once, and
// its address must wait before it may come back. The others play on.
TEST_F(RoomServerTest, FloodsAreCutOffAndTheirAddressHeldOff) {
    for (const NetChannel flooded : {NetChannel::Inputs, NetChannel::Control}) {
        Client& host = client("honest");
        const RoomCode code = openRoom(host, 4, 2);
        Client& flooder = client("flooder");
        flooder.send(JoinRoom{code, 2});
        settle();
        ASSERT_TRUE(host.last<MatchStart>());
        for (std::uint32_t frame = 0; frame < 600; ++frame) {  // ten seconds
            for (std::uint8_t seat = 0; seat < 4; ++seat)
                (seat < 2 ? host : flooder).send(Inputs{seat, 0, frame, {{1, 0}}}, NetChannel::Inputs);
            if (frame % 60 == 0) host.send(Ping{frame});
            if (frame % 60 == 30) host.send(Checksum{0, frame, 5});
            network.advance(16);
            server.serve(network.nowMs());
        }
        settle();
        EXPECT_FALSE(host.dropped);
        for (std::uint32_t i = 0; i < 2000 && !flooder.dropped; ++i) {
            if (flooded == NetChannel::Inputs)
                flooder.send(Inputs{2, 0, 0, {{3, 0}}}, NetChannel::Inputs);
            else
                flooder.send(Ping{i});
            if (i % 100 == 99) settle();
        }
        settle();
        EXPECT_TRUE(flooder.dropped);
        EXPECT_EQ(flooder.last<Refused>(), Refused{Refusal::HeldOff});
        EXPECT_FALSE(host.dropped);
        EXPECT_EQ(host.last<SeatLeft>(), (SeatLeft{3, true, host.last<SeatLeft>()->fromFrame}));

        Client& again = client("flooder", false);
        EXPECT_TRUE(again.dropped);
        EXPECT_EQ(again.last<Refused>(), Refused{Refusal::HeldOff});
        network.advance(ServerLimits{}.holdOffMs);
        EXPECT_FALSE(client("flooder").dropped) << "the hold ends";
        host.send(Leave{});
        settle();
    }
    EXPECT_EQ(server.counters().rateLimited, 2u);
    EXPECT_EQ(server.counters().offenders, 2u);
    EXPECT_EQ(server.counters().heldOff, 2u);
}

// Codes are short enough to read out, so guessing must cost: an address may
// ask for a handful of rooms that are not there (or codes that are taken) a
// minute, over all its connections; past that it is held off.
TEST_F(RoomServerTest, AnAddressThatGuessesCodesIsHeldOff) {
    Client& host = client("host");
    const RoomCode open = openRoom(host, 2);
    Client& first = client("guesser");
    Client& second = client("guesser");
    const RoomCode wrong{'A', 'A', 'A', 'A', 'A'};
    for (int guess = 0; guess < 6; ++guess) {
        Client& guesser = guess % 2 == 0 ? first : second;
        if (guess == 5)
            guesser.send(CreateRoom{2, 1, open});  // taken: that too tells a room is there
        else
            guesser.send(JoinRoom{wrong, 1});
        settle();
        EXPECT_FALSE(guesser.dropped) << "guess " << guess;
    }
    EXPECT_EQ(second.last<Refused>(), Refused{Refusal::CodeTaken});
    first.send(JoinRoom{wrong, 1});
    settle();
    EXPECT_TRUE(first.dropped);
    EXPECT_EQ(first.last<Refused>(), Refused{Refusal::HeldOff});
    EXPECT_TRUE(client("guesser", false).dropped) << "held off";
    EXPECT_FALSE(client("someone else").dropped);
    EXPECT_EQ(server.counters().wrongCodes, 7u);
}

TEST_F(RoomServerTest, AGreetedClientInNoRoomIsLetGoAfterAMinute) {
    Client& idle = client("idle");
    Client& host = client("host");
    openRoom(host, 2);
    network.advance(ServerLimits{}.idleTimeoutMs - 1000);
    settle();
    EXPECT_FALSE(idle.dropped);
    network.advance(2000);
    settle();
    EXPECT_TRUE(idle.dropped);
    EXPECT_EQ(idle.last<Refused>(), Refused{Refusal::Idle});
    EXPECT_FALSE(host.dropped) << "waiting in a room is no idling";
    EXPECT_EQ(server.counters().idleDropped, 1u);
}

// A seat whose inputs stop while the other's go on: the others hear they
// wait for it, and after the hand-over time its machine is let go and a
// computer plays on. A match both stopped sending for (it is over) waits
// for nobody.
TEST_F(RoomServerTest, ASilentSeatIsWaitedForThenHandedToAComputer) {
    Client& host = client();
    Client& guest = client();
    startPair(host, guest);
    std::uint32_t frame = 0;
    const auto play = [&](std::uint32_t frames, bool guestToo) {
        for (std::uint32_t i = 0; i < frames; ++i, ++frame) {
            host.send(Inputs{0, 0, frame, {{1, 0}}}, NetChannel::Inputs);
            if (guestToo) guest.send(Inputs{1, 0, frame, {{1, 0}}}, NetChannel::Inputs);
            network.advance(16);
            server.serve(network.nowMs());
        }
        settle();
    };
    play(120, true);
    play(30, false);
    EXPECT_FALSE(host.last<SeatWaiting>()) << "half a second is no wait";
    play(30, false);
    const std::optional<SeatWaiting> waiting = host.last<SeatWaiting>();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->seat, 1);
    EXPECT_NEAR(waiting->handOverMs, 4250, 150);
    EXPECT_FALSE(guest.last<SeatWaiting>()) << "nobody is told to wait for itself";
    play(250, false);
    EXPECT_TRUE(guest.dropped);
    EXPECT_EQ(guest.last<Refused>(), Refused{Refusal::Silent});
    ASSERT_TRUE(host.last<SeatLeft>());
    EXPECT_EQ(host.last<SeatLeft>()->seat, 1);
    EXPECT_EQ(server.counters().handedOver, 1u);

    Client& other = client();
    const RoomCode over = openRoom(other, 2);
    Client& partner = client();
    partner.send(JoinRoom{over, 1});
    settle();
    for (std::uint32_t frame = 0; frame < 60; ++frame) {
        other.send(Inputs{0, 0, frame, {{1, 0}}}, NetChannel::Inputs);
        partner.send(Inputs{1, 0, frame, {{1, 0}}}, NetChannel::Inputs);
    }
    network.advance(10000);
    settle();
    EXPECT_FALSE(other.last<SeatWaiting>());
    EXPECT_FALSE(partner.dropped);
}

// A machine whose connection went is held its seats: the others hear that
// it may come back and how far the computer surely plays; only its own key
// opens them again (a wrong one is a guess like a wrong code); it gets the
// frames it missed and the others hear where it is back. Seats not come
// back to in time, and those of a player who said goodbye, are the
// computer's for good.
TEST_F(RoomServerTest, AMachineWhoseConnectionWentComesBackWithItsKeyOnly) {
    Client& host = client();
    Client& guest = client();
    const RoomCode code = startPair(host, guest);
    const std::uint64_t key = guest.last<RoomJoined>()->seatKey;
    ASSERT_NE(key, host.last<RoomJoined>()->seatKey);
    std::uint32_t frame = 0;
    const auto play = [&](std::uint32_t frames, Client* guestToo) {
        for (std::uint32_t i = 0; i < frames; ++i, ++frame) {
            host.send(Inputs{0, 0, frame, {{1, 0}}}, NetChannel::Inputs);
            if (guestToo) guestToo->send(Inputs{1, 0, frame, {{2, 0}}}, NetChannel::Inputs);
            network.advance(16);
            server.serve(network.nowMs());
        }
        settle();
    };
    play(10, &guest);
    guest.link.reset();  // its line went: noticed once the time-out has run
    network.advance(SimulatedNetwork::kTimeoutMs);
    settle();
    EXPECT_EQ(host.last<SeatLeft>(), (SeatLeft{1, true, 10, true}));
    play(50, nullptr);
    const std::optional<SeatHeld> held = host.last<SeatHeld>();
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->forGood);
    EXPECT_GE(held->untilFrame, frame + 20) << "the computer's frames run ahead of the host's";

    Client& guesser = client("guesser");
    guesser.send(Rejoin{code, key ^ 1, 0});
    settle();
    EXPECT_EQ(guesser.last<Refused>(), Refused{Refusal::NoSuchRoom});
    EXPECT_FALSE(guesser.last<Rejoined>());
    EXPECT_EQ(server.counters().wrongCodes, 1u);

    Client& back = client();
    back.send(Rejoin{code, key, 5});
    settle();
    const std::optional<Rejoined> rejoined = back.last<Rejoined>();
    ASSERT_TRUE(rejoined);
    const std::uint32_t returnFrame = host.last<SeatHeld>()->untilFrame;
    EXPECT_EQ(rejoined->turns[1], (SeatTurns{{10, static_cast<std::int32_t>(returnFrame)}}));
    EXPECT_FALSE(rejoined->settledUntil[1]);
    EXPECT_EQ(host.last<SeatBack>(), (SeatBack{1, returnFrame}));
    std::uint32_t caughtUp = 5;
    for (const Message& message : back.heard)
        if (const auto* inputs = std::get_if<Inputs>(&message); inputs && inputs->firstFrame == caughtUp)
            caughtUp += static_cast<std::uint32_t>(inputs->inputs.size());
    EXPECT_EQ(caughtUp, frame) << "every frame of the host's from the one asked for";
    EXPECT_EQ(server.counters().returned, 1u);

    // Back in its seat, its inputs from the frame it came back at go on.
    back.send(Inputs{1, 0, returnFrame, {{4, 0}}}, NetChannel::Inputs);
    settle();
    EXPECT_EQ(host.last<Inputs>(), (Inputs{1, 0, returnFrame, {{4, 0}}}));

    back.link.reset();
    network.advance(SimulatedNetwork::kTimeoutMs);
    settle();
    ASSERT_TRUE(host.last<SeatLeft>()->mayReturn);
    network.advance(ServerLimits{}.returnMs);
    settle();
    EXPECT_TRUE(host.last<SeatHeld>()->forGood) << "not come back in time";
    Client& late = client();
    late.send(Rejoin{code, key, 0});
    settle();
    EXPECT_EQ(late.last<Refused>(), Refused{Refusal::NoSuchRoom});
}

// A machine may find its line gone before the server does: coming back, its
// old connection is let go and its seats change hands at once.
TEST_F(RoomServerTest, AReturnBeforeTheOldConnectionIsFoundGoneTakesItsPlace) {
    Client& host = client();
    Client& guest = client();
    const RoomCode code = startPair(host, guest);
    Client& back = client();
    back.send(Rejoin{code, guest.last<RoomJoined>()->seatKey, 0});
    settle();
    EXPECT_TRUE(guest.dropped);
    ASSERT_TRUE(back.last<Rejoined>());
    EXPECT_EQ(back.last<Rejoined>()->turns[1].size(), 1u);
    EXPECT_TRUE(host.last<SeatLeft>()->mayReturn);
    EXPECT_TRUE(host.last<SeatBack>());
    EXPECT_EQ(server.clients(), 2);
}

TEST_F(RoomServerTest, ALeaverWhoSaidGoodbyeIsNotHeldASeat) {
    Client& host = client();
    Client& guest = client();
    const RoomCode code = startPair(host, guest);
    const std::uint64_t key = guest.last<RoomJoined>()->seatKey;
    guest.send(Leave{});
    settle();
    EXPECT_EQ(host.last<SeatLeft>(), (SeatLeft{1, false, 0, false}));
    Client& back = client();
    back.send(Rejoin{code, key, 0});
    settle();
    EXPECT_EQ(back.last<Refused>(), Refused{Refusal::NoSuchRoom});
}

// A started match has no seat to give, even one its player left (a
// computer plays it, whoever left, with a goodbye or killed): a latecomer is
// told the match began instead of being let in to wait for a start that
// never comes.
TEST_F(RoomServerTest, AStartedRoomTakesNoLatecomerEvenWhereASeatWasLeft) {
    for (const bool killed : {false, true}) {
        // An address of each round's own: an address may hold only so many connections.
        const std::string place = killed ? "killed" : "goodbye";
        Client& host = client(place);
        const RoomCode code = openRoom(host, 3);
        Client& second = client(place);
        second.send(JoinRoom{code, 1});
        Client& third = client(place);
        settle();
        third.send(JoinRoom{code, 1});
        settle();
        ASSERT_TRUE(host.last<MatchStart>());
        if (killed) {
            third.link.reset();
            network.advance(SimulatedNetwork::kTimeoutMs);
        } else {
            third.send(Leave{});
        }
        settle();
        ASSERT_TRUE(host.last<SeatLeft>()) << "killed " << killed;
        Client& late = client(place);
        late.send(JoinRoom{code, 1});
        settle();
        EXPECT_FALSE(late.last<RoomJoined>()) << "killed " << killed;
        EXPECT_EQ(late.last<Refused>(), Refused{Refusal::MatchBegun}) << "killed " << killed;
        host.send(Leave{});
        second.send(Leave{});
        settle();
    }
}

// Each seat is spoken for by the one machine that plays it: a machine with
// two seats of four may send for either of them and for no seat beside them.
TEST_F(RoomServerTest, ASeatIsSpokenForOnlyByTheMachineThatPlaysIt) {
    Client& host = client();
    const RoomCode code = openRoom(host, 4, 2);
    Client& guest = client();
    guest.send(JoinRoom{code, 2});
    settle();
    ASSERT_TRUE(host.last<MatchStart>());
    struct Case {
        Client* sender;
        Client* other;
        std::uint8_t seat;
        bool passedOn;
    };
    const Case cases[] = {
        {&host, &guest, 0, true}, {&host, &guest, 1, true}, {&host, &guest, 2, false}, {&host, &guest, 3, false},
        {&guest, &host, 2, true}, {&guest, &host, 3, true}, {&guest, &host, 1, false}, {&guest, &host, 0, false},
    };
    std::uint8_t held = 1;
    for (const Case& c : cases) {
        const Inputs sent{c.seat, 0, 0, {{held, 0}}};
        const std::uint64_t before = server.counters().malformed;
        c.sender->send(sent, NetChannel::Inputs);
        settle();
        EXPECT_EQ(c.other->last<Inputs>() == sent, c.passedOn) << "seat " << int{c.seat};
        EXPECT_EQ(server.counters().malformed, before + (c.passedOn ? 0 : 1)) << "seat " << int{c.seat};
        ++held;
    }
}

// A seat's inputs kept for the others when its player leaves end where the
// server stopped knowing them: a packet lost on the way leaves a gap that
// later frames must not fill, and the computer plays from the gap.
TEST_F(RoomServerTest, ALeaversKeptInputsEndAtAGapALostPacketLeft) {
    Client& host = client();
    Client& guest = client();
    startPair(host, guest);
    guest.send(Inputs{1, 0, 0, {{1, 0}, {2, 0}}}, NetChannel::Inputs);
    guest.send(Inputs{1, 0, 4, {{5, 0}, {6, 0}}}, NetChannel::Inputs);  // frames 2 and 3 were lost
    settle();
    guest.send(Leave{});
    settle();
    ASSERT_TRUE(host.last<SeatLeft>());
    EXPECT_EQ(host.last<SeatLeft>()->fromFrame, 2u);
    const std::optional<Inputs> kept = host.last<Inputs>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->firstFrame + kept->inputs.size(), 2u) << "no frame past the gap";
    EXPECT_EQ(kept->inputs.back(), (WireInput{2, 0}));
}

// The lobby's time-out is for a room to fill, not for its match: a match
// that plays on past it keeps its room and its players.
TEST_F(RoomServerTest, AStartedMatchOutlivesTheLobbysTimeOut) {
    Client& host = client();
    Client& guest = client();
    startPair(host, guest);
    ASSERT_TRUE(host.last<MatchStart>());
    constexpr std::uint64_t kStepMs = 100;  // six frames a message, sixty a second
    std::uint32_t frame = 0;
    const std::uint64_t steps = (ServerLimits{}.lobbyTimeoutMs + 30'000) / kStepMs;
    for (std::uint64_t step = 0; step < steps && !host.dropped && !guest.dropped; ++step, frame += 6) {
        const std::vector<WireInput> six(6, WireInput{1, 0});
        host.send(Inputs{0, 0, frame, six}, NetChannel::Inputs);
        guest.send(Inputs{1, 0, frame, six}, NetChannel::Inputs);
        if (step % 100 == 0) {
            settle();
            host.heard.clear();
            guest.heard.clear();
        }
        network.advance(kStepMs);
        server.serve(network.nowMs());
    }
    settle();
    EXPECT_FALSE(host.dropped);
    EXPECT_FALSE(guest.dropped);
    EXPECT_EQ(server.rooms(), 1);
    EXPECT_FALSE(host.last<SeatLeft>());
    EXPECT_FALSE(host.last<Refused>());
}

// Connections from one address are counted while they last: an address that
// comes and goes (saying goodbye or not) far more often than it may be
// connected at once is let in every time.
TEST_F(RoomServerTest, AnAddressGetsItsConnectionsBackWhenTheyEnd) {
    for (int visit = 0; visit < 3 * limits().perAddress; ++visit) {
        Client& visitor = client("visitor");
        ASSERT_FALSE(visitor.dropped) << "visit " << visit;
        ASSERT_FALSE(visitor.last<Refused>()) << "visit " << visit;
        if (visit % 3 == 0) {
            visitor.link.reset();  // killed: noticed once the time-out has run
            network.advance(SimulatedNetwork::kTimeoutMs);
        } else if (visit % 3 == 1) {
            visitor.send(Leave{});
            visitor.link->disconnect(visitor.server);
        } else {
            openRoom(visitor, 2);
            visitor.link->disconnect(visitor.server);
        }
        settle();
    }
    EXPECT_EQ(server.clients(), 0);
    EXPECT_EQ(server.rooms(), 0);
}

// Those left waiting in a room that closed are in no room: they may open
// one, and, staying in none, they are let go as anyone idle is.
TEST_F(RoomServerTest, ThoseWhoWaitedInAClosedRoomAreInNoRoom) {
    Client& host = client();
    const RoomCode code = openRoom(host, 3);
    Client& waiter = client();
    waiter.send(JoinRoom{code, 1});
    settle();
    host.send(Leave{});
    settle();
    ASSERT_EQ(waiter.last<Refused>(), Refused{Refusal::RoomClosed});
    network.advance(ServerLimits{}.idleTimeoutMs + 1000);
    settle();
    EXPECT_TRUE(waiter.dropped);
    EXPECT_EQ(waiter.last<Refused>(), Refused{Refusal::Idle});
    EXPECT_EQ(server.rooms(), 0);
}

TEST_F(RoomServerTest, ShuttingDownTellsEveryoneAndLetsThemGo) {
    Client& host = client();
    openRoom(host, 2);
    Client& lounger = client();
    EXPECT_EQ(server.shutDown(), 2);
    settle();
    for (const Client* c : {&host, &lounger}) {
        EXPECT_EQ(c->last<Refused>(), Refused{Refusal::ShuttingDown});
        EXPECT_TRUE(c->dropped);
    }
    EXPECT_EQ(server.rooms(), 0);
    EXPECT_EQ(server.clients(), 0);
}

}  // namespace
}  // namespace morvane
