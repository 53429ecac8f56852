// The room server behind both doors at once: a player at the WebSocket door
// is a member like any other, and one that misbehaves there is dropped and
// held off as at the ENet door while an honest match beside it goes on.
#include <gtest/gtest.h>

#include "Doors.h"

namespace morvane::test {
namespace {

// Steps the server and every player until `done`, within three seconds.
template <typename Done>
bool serveUntil(Doors& doors, std::initializer_list<Player*> players, Done done, int ms = 3000) {
    return within(
        ms,
        [&] {
            doors.pump();
            for (Player* player : players) player->pump();
        },
        done);
}

Inputs someInputs(std::uint8_t seat, std::uint32_t from) {
    return Inputs{seat, from, from, std::vector<WireInput>(3, WireInput{})};
}

// A room opened at the WebSocket door, joined through `second`; both have
// MatchStart, and each has heard the other's first inputs.
void playMatch(Doors& doors, Player& first, Player& second) {
    ASSERT_TRUE(serveUntil(doors, {&first, &second}, [&] { return first.ready() && second.ready(); }));
    first.send(NetChannel::Control, greeting());
    first.send(NetChannel::Control, CreateRoom{2, 1, std::nullopt});
    ASSERT_TRUE(serveUntil(doors, {&first, &second}, [&] { return first.last<RoomJoined>().has_value(); }));
    second.send(NetChannel::Control, greeting());
    second.send(NetChannel::Control, JoinRoom{first.last<RoomJoined>()->code, 1});
    ASSERT_TRUE(
        serveUntil(doors, {&first, &second}, [&] { return first.last<MatchStart>() && second.last<MatchStart>(); }));
    EXPECT_EQ(first.last<MatchStart>()->seed, second.last<MatchStart>()->seed);
    first.send(NetChannel::Inputs, someInputs(first.last<RoomJoined>()->firstSeat, 0));
    second.send(NetChannel::Inputs, someInputs(second.last<RoomJoined>()->firstSeat, 0));
    ASSERT_TRUE(serveUntil(doors, {&first, &second}, [&] { return first.last<Inputs>() && second.last<Inputs>(); }));
    EXPECT_EQ(first.last<Inputs>()->seat, second.last<RoomJoined>()->firstSeat);
    EXPECT_EQ(second.last<Inputs>()->seat, first.last<RoomJoined>()->firstSeat);
    // Inputs travel on their own channel whichever door they came in by.
    for (const Player* player : {&first, &second})
        for (const Heard& heard : player->heard)
            EXPECT_EQ(heard.channel == NetChannel::Inputs, std::holds_alternative<Inputs>(heard.message));
}

TEST(RoomServerDoors, AWebSocketMemberMeetsAnEnetOneInARoom) {
    Doors doors;
    ASSERT_TRUE(doors.ready());
    WsPlayer browser(doors.doorPort());
    EnetPlayer desktop(doors.enetPort());
    playMatch(doors, browser, desktop);
    EXPECT_EQ(doors.server().counters().matchesStarted, 1u);
}

TEST(RoomServerDoors, TwoWebSocketMembersPlayOneMatch) {
    Doors doors;
    ASSERT_TRUE(doors.ready());
    WsPlayer first(doors.doorPort());
    WsPlayer second(doors.doorPort(), "http://127.0.0.1:8080");
    playMatch(doors, first, second);
}

struct Fault {
    const char* name;
    void (*commit)(WsClient&);
    bool heldOff;    // the server holds the address off
    bool doorFault;  // the door itself found it
};

std::vector<std::uint8_t> bytesOf(const Message& message) { return encodeMessage(message); }

const Fault kFaults[] = {
    {"undecodable message",
     [](WsClient& c) {
         c.sendFrame(WsClient::Binary, std::vector<std::uint8_t>{0xFF, 1, 2});
     },
     true, false},
    {"text frame", [](WsClient& c) { c.sendFrame(WsClient::Text, bytesOf(Ping{7})); }, true, true},
    // Ping's kind and its four bytes, then padding: long, not undecodable.
    {"oversized message",
     [](WsClient& c) {
         std::vector<std::uint8_t> bytes = bytesOf(Ping{7});
         bytes.resize(kMaxPacketBytes + 1);
         c.sendFrame(WsClient::Binary, bytes);
     },
     true, true},
    {"oversized in fragments",
     [](WsClient& c) {
         const std::vector<std::uint8_t> half(kMaxPacketBytes / 2 + 1, 10);
         c.sendFrame(WsClient::Binary, half, true, false);
         c.sendFrame(WsClient::Continuation, half);
     },
     true, true},
    {"message storm",
     [](WsClient& c) {
         for (int i = 0; i < 200; ++i) c.send(Ping{static_cast<std::uint32_t>(i)});
     },
     true, false},
    {"reserved bit set",
     [](WsClient& c) {
         c.sendRaw(std::vector<std::uint8_t>{0xC2, 0x80, 1, 2, 3, 4});
     },
     false, false},
    {"reserved opcode", [](WsClient& c) { c.sendFrame(static_cast<WsClient::Opcode>(3), bytesOf(Ping{7})); }, false,
     false},
};

TEST(RoomServerDoors, AMisbehavingWebSocketClientIsDroppedAndAMatchBesideItGoesOn) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        Doors doors;
        ASSERT_TRUE(doors.ready());
        WsPlayer browser(doors.doorPort());
        EnetPlayer desktop(doors.enetPort());
        playMatch(doors, browser, desktop);

        WsPlayer attacker(doors.doorPort());
        ASSERT_TRUE(serveUntil(doors, {&browser, &desktop, &attacker}, [&] { return attacker.ready(); }));
        attacker.send(NetChannel::Control, greeting());
        fault.commit(attacker.client);
        EXPECT_TRUE(serveUntil(doors, {&browser, &desktop, &attacker}, [&] { return attacker.gone(); }));
        EXPECT_EQ(doors.doorCounters().faults, fault.doorFault ? 1u : 0u);

        // The honest pair plays on, neither told of a seat gone.
        browser.send(NetChannel::Inputs, someInputs(browser.last<RoomJoined>()->firstSeat, 3));
        desktop.send(NetChannel::Inputs, someInputs(desktop.last<RoomJoined>()->firstSeat, 3));
        EXPECT_TRUE(serveUntil(doors, {&browser, &desktop},
                               [&] { return browser.count<Inputs>() >= 2 && desktop.count<Inputs>() >= 2; }));
        EXPECT_FALSE(browser.gone() || desktop.gone());
        EXPECT_EQ(browser.count<SeatLeft>() + desktop.count<SeatLeft>(), 0);

        // As at the ENet door, the address waits before it comes in again.
        WsPlayer again(doors.doorPort());
        EXPECT_TRUE(serveUntil(
                        doors, {&browser, &desktop, &again}, [&] { return again.gone(); }, 1000) == fault.heldOff);
        EXPECT_EQ(again.last<Refused>().has_value(), fault.heldOff);
        if (fault.heldOff) {
            EXPECT_EQ(again.last<Refused>()->reason, Refusal::HeldOff);
        }
    }
}

TEST(RoomServerDoors, TheBoundPerAddressCountsBothDoors) {
    ServerLimits limits;
    limits.perAddress = 2;
    Doors doors(limits);
    ASSERT_TRUE(doors.ready());
    EnetPlayer desktop(doors.enetPort());
    WsPlayer browser(doors.doorPort());
    ASSERT_TRUE(serveUntil(doors, {&desktop, &browser}, [&] { return desktop.ready() && browser.ready(); }));
    WsPlayer third(doors.doorPort());
    ASSERT_TRUE(serveUntil(doors, {&desktop, &browser, &third}, [&] { return third.gone(); }));
    ASSERT_TRUE(third.last<Refused>().has_value());
    EXPECT_EQ(third.last<Refused>()->reason, Refusal::ServerFull);
    EXPECT_FALSE(desktop.gone() || browser.gone());
}

}  // namespace
}  // namespace morvane::test
