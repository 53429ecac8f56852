// The online messages: each kind survives its byte form, inputs shrink to
// runs, and bytes a stranger makes up are refused whole.
#include <gtest/gtest.h>

#include <functional>

#include "net/Messages.h"

namespace morvane {
namespace {

constexpr RoomCode kCode{'K', 'X', 'A', 'M', 'Z'};

// Each pair is (button bits, frame count); the pairs are expanded into one `WireInput` a frame,
// each with no taps.
std::vector<WireInput> held(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<WireInput> inputs;
    for (auto [bits, length] : runs) inputs.insert(inputs.end(), length, {static_cast<std::uint8_t>(bits), 0});
    return inputs;
}

// Seat 0 came back twice, seat 2 is held for its player, seat 3 is the
// computer's for good.
Rejoined backInTheRoom() {
    Rejoined back{kCode, 4, 0, 1, {}, {}};
    // A turn is a start frame and an optional end frame. Seat 0 has two closed turns.
    back.turns[0] = {{100, 400}, {900, 950}};
    // An end of `nullopt` leaves the turn open; an open turn is allowed only as a seat's last
    // turn.
    back.turns[2] = {{1200, std::nullopt}};
    back.settledUntil[2] = 1500;
    back.turns[3] = {{30, std::nullopt}};
    return back;
}

// Seat 1 was the computer's a while and its player came back.
Watching watchingAReturn() {
    Watching watching{kCode, MatchStart{0xC0FFEE, 2}, {}};
    watching.turns[1] = {{300, 900}};
    return watching;
}

// One message of each kind. CreateRoom, Watch and Hello appear twice, with and without their
// optional parts. The kind-byte test pairs this list with its own list by index, so the two lists
// must stay in the same order.
const std::vector<Message> kEveryKind = {
    Hello{kProtocolVersion, "1.2.0", 0x0123456789ABCDEFULL},
    CreateRoom{4, 2, std::nullopt},
    CreateRoom{3, 1, kCode},
    JoinRoom{kCode, 1},
    RoomJoined{kCode, 3, 1, 2, 0x0102030405060708ULL},
    Refused{Refusal::OtherRules},
    MatchStart{0xDEADBEEF, 4},
    Inputs{2, 1000, 990, held({{0, 3}, {16, 1}, {4, 20}})},
    Checksum{3, 600, 0xFEEDFACECAFEBEEFULL},
    Leave{},
    SeatLeft{1, true, 4321, true},
    Ping{123456},
    Pong{654321},
    SeatWaiting{2, 4250},
    SeatHeld{3, 7000, false},
    SeatBack{1, 7060},
    Rejoin{kCode, 0xFEDCBA9876543210ULL, 6500},
    backInTheRoom(),
    RoomSeats{3},
    QuickMatch{},
    RoomMembers{{{0, 1, "ANN", ShownRating{1623, 87}, 41}, {1, 2, "", std::nullopt, 0}}, 3},
    Watch{kCode},
    Watch{std::nullopt},
    watchingAReturn(),
    AskRatings{},
    Ratings{ShownRating{1500, 350}, 20, 25, {{"BOB", 1711, 40}, {"X Y", 1690, 2}}},
    Hello{kProtocolVersion, "1.2.0", 7, PlayerId{1, 2, 3}, "ANN"},
    StartEarly{},
};

TEST(Messages, EveryKindSurvivesItsByteForm) {
    for (const Message& message : kEveryKind) {
        const std::vector<std::uint8_t> bytes = encodeMessage(message);
        const std::optional<Message> decoded = decodeMessage(bytes);
        // `index()` is the message's alternative in the variant, which identifies the failing
        // kind.
        ASSERT_TRUE(decoded) << "kind " << message.index();
        EXPECT_EQ(*decoded, message) << "kind " << message.index();
    }
}

// The kind byte is the protocol: each kind keeps the value it shipped with,
// whatever order the code lists them in, and the byte after the last is no kind.
TEST(Messages, KindBytesKeepTheirWireValues) {
    // This list runs parallel to `kEveryKind`, entry for entry, repeating a kind wherever that
    // list holds two messages of it.
    const std::vector<std::pair<MessageKind, std::uint8_t>> wire = {
        {MessageKind::Hello, 0},       {MessageKind::CreateRoom, 1},   {MessageKind::CreateRoom, 1},
        {MessageKind::JoinRoom, 2},    {MessageKind::RoomJoined, 3},   {MessageKind::Refused, 4},
        {MessageKind::MatchStart, 5},  {MessageKind::Inputs, 6},       {MessageKind::Checksum, 7},
        {MessageKind::Leave, 8},       {MessageKind::SeatLeft, 9},     {MessageKind::Ping, 10},
        {MessageKind::Pong, 11},       {MessageKind::SeatWaiting, 12}, {MessageKind::SeatHeld, 13},
        {MessageKind::SeatBack, 14},   {MessageKind::Rejoin, 15},      {MessageKind::Rejoined, 16},
        {MessageKind::RoomSeats, 17},  {MessageKind::QuickMatch, 18},  {MessageKind::RoomMembers, 19},
        {MessageKind::Watch, 20},      {MessageKind::Watch, 20},       {MessageKind::Watching, 21},
        {MessageKind::AskRatings, 22}, {MessageKind::Ratings, 23},     {MessageKind::Hello, 0},
        {MessageKind::StartEarly, 24},
    };
    // This catches one list growing without the other, which would otherwise pair messages with
    // the wrong bytes.
    ASSERT_EQ(wire.size(), kEveryKind.size());
    for (std::size_t i = 0; i < wire.size(); ++i) {
        EXPECT_EQ(messageKind(kEveryKind[i]), wire[i].first) << "message " << i;
        // The first encoded byte is the kind.
        EXPECT_EQ(encodeMessage(kEveryKind[i]).front(), wire[i].second) << "message " << i;
    }
    // The value one past `kLastMessageKind` must decode as no kind at all.
    const std::vector<std::uint8_t> pastTheLast{static_cast<std::uint8_t>(kLastMessageKind + 1)};
    EXPECT_FALSE(decodeMessage(pastTheLast));
}

// Two seconds of inputs, the buttons changing a few times, cost a few bytes.
TEST(Messages, InputsTravelAsRuns) {
    // Runs of 50 + 12 + 40 + 18 frames make 120 frames; the ASSERT pins that to `kMaxInputFrames`.
    // Four runs should fit in at most 30 bytes.
    const Inputs inputs{0, 5000, 4880, held({{0, 50}, {8, 12}, {0, 40}, {16, 18}})};
    ASSERT_EQ(inputs.inputs.size(), static_cast<std::size_t>(kMaxInputFrames));
    EXPECT_LE(encodeMessage(inputs).size(), 30u);
    Inputs taps = inputs;
    // A tap on one frame breaks that frame out of its run, and the message must still survive its
    // byte form.
    taps.inputs[7].taps = 32;
    EXPECT_EQ(decodeMessage(encodeMessage(taps)), Message(taps));
}

TEST(Messages, EveryTruncationAndTrailingByteIsRefused) {
    for (const Message& message : kEveryKind) {
        std::vector<std::uint8_t> bytes = encodeMessage(message);
        // Every proper prefix is refused, including the empty one at length 0.
        for (std::size_t length = 0; length < bytes.size(); ++length)
            EXPECT_FALSE(decodeMessage(std::span(bytes).first(length)))
                << "kind " << message.index() << " cut to " << length;
        // A single trailing zero byte after a complete message is refused as well.
        bytes.push_back(0);
        EXPECT_FALSE(decodeMessage(bytes)) << "kind " << message.index() << " with a byte more";
    }
}

TEST(Messages, ValuesOutOfRangeAreRefused) {
    // The encoder takes these values as given; a case counts as refused when decoding its bytes
    // fails.
    auto refused = [](const Message& message) { return !decodeMessage(encodeMessage(message)); };
    EXPECT_TRUE(refused(CreateRoom{1, 1, std::nullopt})) << "one seat";
    EXPECT_TRUE(refused(CreateRoom{5, 1, std::nullopt})) << "five seats";
    EXPECT_TRUE(refused(CreateRoom{2, 3, std::nullopt})) << "more local seats than seats";
    EXPECT_TRUE(refused(CreateRoom{2, 1, RoomCode{'A', 'B', 'C', 'D', '1'}})) << "a digit in the code";
    EXPECT_TRUE(refused(JoinRoom{{'K', 'X', 'A', 'M', 'I'}, 1})) << "I is not a code letter";
    EXPECT_TRUE(refused(JoinRoom{{'k', 'x', 'a', 'm', 'z'}, 1})) << "lower case";
    // A first seat of 1 with two local seats would reach a third seat, but the room has only two.
    EXPECT_TRUE(refused(RoomJoined{kCode, 2, 1, 2})) << "seats beyond the room";
    EXPECT_TRUE(refused(MatchStart{1, 7}));
    EXPECT_TRUE(refused(Inputs{4, 0, 0, held({{0, 1}})})) << "seat 4";
    EXPECT_TRUE(refused(Inputs{0, 0, 0, {}})) << "no frames";
    // One frame past `kMaxInputFrames`.
    EXPECT_TRUE(refused(Inputs{0, 0, 0, held({{0, kMaxInputFrames}, {1, 1}})})) << "one frame too many";
    EXPECT_TRUE(refused(Hello{1, std::string(kMaxVersionLength + 1, 'v'), 0}));
    EXPECT_TRUE(refused(Hello{1, "1.0\n", 0})) << "control characters";
    EXPECT_TRUE(refused(SeatLeft{9, false, 0, false}));
    EXPECT_TRUE(refused(SeatHeld{4, 0, false}));
    EXPECT_TRUE(refused(SeatBack{4, 0}));
    EXPECT_TRUE(refused(RoomSeats{0}));
    EXPECT_TRUE(refused(RoomSeats{5}));
    EXPECT_TRUE(refused(Rejoin{{'k', 'x', 'a', 'm', 'z'}, 1, 0})) << "lower case";
    EXPECT_TRUE(refused(Hello{kProtocolVersion, "1.0", 0, {}, std::string(kMaxPlayerNameLength + 1, 'N')}));
    EXPECT_TRUE(refused(Hello{kProtocolVersion, "1.0", 0, {}, "A\tB"})) << "a name is printable";
    EXPECT_TRUE(refused(RoomMembers{{{3, 2, "ANN", std::nullopt, 0}}, 0})) << "seats beyond four";
    EXPECT_TRUE(refused(RoomMembers{std::vector<RoomMember>(5, RoomMember{}), 0})) << "five members";
    EXPECT_TRUE(refused(Watching{kCode, MatchStart{1, 1}, {}})) << "a match of one seat";
    EXPECT_TRUE(refused(Ratings{std::nullopt, 0, 101, {}})) << "a table past the top hundred";
    // First row 90 of a table of 95: six rows would run to 96.
    EXPECT_TRUE(refused(Ratings{std::nullopt, 90, 95, std::vector<TopRow>(6, TopRow{})})) << "rows past the table";
    EXPECT_TRUE(refused(Ratings{std::nullopt, 0, 50, std::vector<TopRow>(21, TopRow{})})) << "a page too long";

    // The turns of a return must hold together before anyone acts on them.
    const struct {
        const char* what;
        std::function<void(Rejoined&)> change;
    } badReturns[] = {
        {"an open turn before the last",
         [](Rejoined& r) {
             r.turns[0] = {{100, std::nullopt}, {900, 950}};
         }},
        {"turns out of order",
         [](Rejoined& r) {
             r.turns[0] = {{900, 950}, {100, 400}};
         }},
        {"a turn ending before it starts",
         [](Rejoined& r) {
             r.turns[3] = {{300, 200}};
         }},
        {"five turns",
         [](Rejoined& r) {
             r.turns[1] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, std::nullopt}};
         }},
        {"a frame past 31 bits",
         [](Rejoined& r) {
             // Cast to `int32_t`, -5 has its top bit set, which does not fit in 31 bits.
             r.turns[1] = {{1, static_cast<std::int32_t>(-5)}};
         }},
        {"seats beyond the room", [](Rejoined& r) { r.firstSeat = 3, r.localSeats = 2; }},
    };
    for (const auto& bad : badReturns) {
        Rejoined rejoined = backInTheRoom();
        bad.change(rejoined);
        EXPECT_TRUE(refused(rejoined)) << bad.what;
    }

    // 200 is far past the last kind byte.
    const std::vector<std::uint8_t> unknownKind{200};
    EXPECT_FALSE(decodeMessage(unknownKind));
    // 4 is the Refused kind byte from the wire table; 99 is no refusal reason.
    const std::vector<std::uint8_t> badRefusal{4, 99};
    EXPECT_FALSE(decodeMessage(badRefusal));
    // A run of length zero, and a run count far beyond what a packet holds.
    const std::vector<std::uint8_t> emptyRun{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // Both begin with 6, the Inputs kind byte.
    EXPECT_FALSE(decodeMessage(emptyRun));
    const std::vector<std::uint8_t> manyRuns{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F};
    EXPECT_FALSE(decodeMessage(manyRuns));
}

TEST(Messages, RefusalsReadAsSentences) {
    // Reasons run from 1 to `kLastRefusal`. `reason % kLastRefusal + 1` is the next reason,
    // wrapping from the last back to 1, so every text is compared with a neighbour. For example,
    // with 5 reasons, reason 5 is compared with reason 1.
    for (std::uint8_t reason = 1; reason <= kLastRefusal; ++reason) {
        const std::string text = refusalText(static_cast<Refusal>(reason));
        EXPECT_TRUE(text.ends_with('.')) << text;
        EXPECT_NE(text, refusalText(static_cast<Refusal>(reason % kLastRefusal + 1)));
    }
}

}  // namespace
}  // namespace morvane
