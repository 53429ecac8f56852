// The replay file: what is written reads back exactly and stays small, and
// every kind of bad file is refused with its own problem and message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "ReplayFixture.h"
#include "replay/ByteCoding.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "replay/RulesHash.h"

namespace morvane::test {
namespace {

std::optional<Replay> decode(const std::string& bytes, ReplayError& error) { return decodeReplay(bytes, error); }

TEST(ReplayFile, RoundTripKeepsEveryField) {
    const Replay replay = sampleReplay();
    ReplayError error{};
    const std::optional<Replay> back = decode(encodeReplay(replay), error);
    ASSERT_TRUE(back) << error.what;
    EXPECT_EQ(*back, replay);
}

TEST(ReplayFile, RoundTripOfEmptyAndVersusReplays) {
    const Replay empty;
    Replay versus = sampleReplay();
    versus.kind = ReplayKind::Versus;
    versus.outcome = {0, 0, 3000, {2, 0, 1, 0}};
    for (const Replay& replay : {empty, versus}) {
        ReplayError error{};
        const std::optional<Replay> back = decode(encodeReplay(replay), error);
        ASSERT_TRUE(back) << error.what;
        EXPECT_EQ(*back, replay);
    }
}

// An hour of play with a change of buttons every few frames.
TEST(ReplayFile, AnHourOfPlayStaysSmall) {
    Replay replay = sampleReplay();
    replay.frames.clear();
    for (int frame = 0; frame < 60 * 60 * 60; ++frame)
        replay.frames.push_back({{{static_cast<std::uint16_t>(frame / 6 % 2 == 0 ? 2 : 0), 0}}, false});
    EXPECT_LT(encodeReplay(replay).size(), 200'000u);
}

TEST(ReplayFile, EveryCutShortFileIsRefusedAsTruncated) {
    const std::string bytes = encodeReplay(sampleReplay());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ReplayError error{};
        EXPECT_FALSE(decode(bytes.substr(0, length), error)) << length;
        EXPECT_EQ(error.problem, ReplayProblem::Truncated) << length;
        EXPECT_EQ(error.what, "the replay file is cut short");
    }
}

TEST(ReplayFile, EveryFlippedByteIsRefused) {
    const std::string bytes = encodeReplay(sampleReplay());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        ReplayError error{};
        EXPECT_FALSE(decode(damaged, error)) << at;
    }
    std::string damaged = bytes;
    damaged[bytes.size() / 2] ^= 1;
    ReplayError error{};
    decode(damaged, error);
    EXPECT_EQ(error.problem, ReplayProblem::Damaged);
    EXPECT_EQ(error.what, "the replay file is damaged (its checksum does not match)");
}

TEST(ReplayFile, ForeignFilesAndOtherVersionsAreRefusedWithTheirMessage) {
    const std::string bytes = encodeReplay(sampleReplay());
    std::string newer = bytes;
    newer[8] = 6;  // the format version follows the 8-byte magic word
    std::string older = bytes;
    older[8] = 1;  // one-byte button bits, before the commands and the second key set
    std::string foreign = bytes;
    foreign[0] = 'X';
    // Sound checksum, impossible contents: a roll count its kind never reaches.
    Replay impossible = sampleReplay();
    impossible.board.randomizer[3].count = 99;
    struct Case {
        std::string bytes;
        ReplayProblem problem;
        std::string what;
    };
    const Case cases[] = {
        {newer, ReplayProblem::OtherFormat, "the replay file has format version 6; this game reads versions 2 to 5"},
        {older, ReplayProblem::OtherFormat, "the replay file has format version 1; this game reads versions 2 to 5"},
        {foreign, ReplayProblem::NotAReplay, "not a replay file"},
        {"12 3456 100 ABC\n", ReplayProblem::NotAReplay, "not a replay file"},
        {bytes + "x", ReplayProblem::Damaged, "the replay file is damaged (its checksum does not match)"},
        {encodeReplay(impossible), ReplayProblem::Damaged, "the replay file is damaged (its contents do not add up)"},
    };
    for (const Case& c : cases) {
        ReplayError error{};
        EXPECT_FALSE(decode(c.bytes, error));
        EXPECT_EQ(error.problem, c.problem);
        EXPECT_EQ(error.what, c.what);
    }
}

TEST(ReplayFile, LoadChecksTheRuleFilesItWasPlayedWith) {
    DataFolder data;
    Replay replay = sampleReplay();
    stampReplay(replay, data.path());
    const std::string path = data.file("game.rpl");
    ASSERT_TRUE(saveReplay(path, replay));

    ReplayError error{};
    const std::optional<Replay> loaded = loadReplay(path, data.path(), error);
    ASSERT_TRUE(loaded) << error.what;
    EXPECT_EQ(*loaded, replay);

    std::ofstream(data.file("grade.dat"), std::ios::app) << "\n";
    EXPECT_FALSE(loadReplay(path, data.path(), error));
    EXPECT_EQ(error.problem, ReplayProblem::RulesDiffer);
    EXPECT_EQ(error.what, "the replay was played with other rule files than those in " + data.path());

    EXPECT_FALSE(loadReplay(data.file("missing.rpl"), data.path(), error));
    EXPECT_EQ(error.problem, ReplayProblem::Unreadable);
}

// Each number at the edge of a byte count, alone and as the values a replay
// stores: run lengths (a run of exactly 128 equal frames) and button bits (a
// frame holding only D, bit 128).
TEST(ReplayFile, VarintsAtEveryByteBoundaryReadBack) {
    struct Case {
        std::uint64_t value;
        std::size_t bytes;
    };
    const std::vector<Case> cases = {{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {65535, 3}, {~0ull, 10}};
    for (const Case& c : cases) {
        ByteWriter out;
        out.varint(c.value);
        EXPECT_EQ(out.bytes().size(), c.bytes) << c.value;
        ByteReader in(out.bytes());
        EXPECT_EQ(in.varint(), c.value);
        EXPECT_FALSE(in.overran());
        EXPECT_EQ(in.remaining(), 0u);
    }
    Replay replay = sampleReplay();
    replay.frames.clear();
    for (const std::size_t run : {128u, 127u, 16383u, 16384u, 1u}) {
        ReplayFrame frame;
        frame.input.keysHeld[0] = static_cast<std::uint16_t>(run == 128 ? BTN_D : run & 0xFFFF);
        frame.input.keysDown[1] = BTN_D;
        replay.frames.insert(replay.frames.end(), run, frame);
    }
    ReplayError error{};
    const std::optional<Replay> back = decode(encodeReplay(replay), error);
    ASSERT_TRUE(back) << error.what;
    EXPECT_EQ(*back, replay);
}

// The file's bytes with the header's frame count and the runs replaced, the
// checksum made to match: what someone crafting a file would write.
std::string withRuns(const Replay& header, std::uint32_t frameCount, const std::string& runs) {
    std::string bytes = encodeReplay(header);
    const std::size_t runsStart = bytes.size() - 4;  // an empty replay has no runs
    bytes.resize(runsStart - 8);
    ByteWriter out;
    out.bytes() = bytes;
    out.u32(frameCount);
    out.u32(static_cast<std::uint32_t>(runs.size()));
    out.bytes() += runs;
    out.u32(static_cast<std::uint32_t>(hashBytes(out.bytes())));
    return out.bytes();
}

std::string idleRun(std::uint64_t length, bool held = false) {
    ByteWriter out;
    out.varint(length);
    out.u8(held ? 1u << 4 : 0);  // flags: no pads, or held by the pause
    out.u8(0);                   // mask: every value 0
    return out.bytes();
}

// A few hundred bytes may claim days of frames in one run: the claim is
// refused before any memory is taken, and the runs must add up exactly.
TEST(ReplayFile, FrameCountsTheFileCannotHoldAreRefused) {
    Replay header;
    header.kind = ReplayKind::Normal;
    struct Case {
        const char* what;
        std::uint32_t frameCount;
        std::string runs;
        ReplayProblem problem;
    };
    const std::vector<Case> cases = {
        {"fifty hours in one run", 10'800'000, idleRun(10'800'000), ReplayProblem::TooLong},
        {"fifty hours held by the pause", 10'800'000, idleRun(10'800'000, true), ReplayProblem::TooLong},
        {"one frame past four hours", kMaxReplayFrames + 1, idleRun(kMaxReplayFrames + 1), ReplayProblem::TooLong},
        {"more frames claimed than the runs hold", 1000, idleRun(10), ReplayProblem::Damaged},
        {"runs longer than the claim", 10, idleRun(1000), ReplayProblem::Damaged},
        {"claim with no runs", 500, "", ReplayProblem::Damaged},
        {"a run of no frames", 0, idleRun(0), ReplayProblem::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayError error{};
        EXPECT_FALSE(decode(withRuns(header, c.frameCount, c.runs), error));
        EXPECT_EQ(error.problem, c.problem);
    }
    ReplayError error{};
    decode(withRuns(header, 10'800'000, idleRun(10'800'000)), error);
    EXPECT_EQ(error.what, "the replay is longer than 4 hours, which this game does not play");
    // Four hours exactly is a game the file may hold.
    const std::optional<Replay> longest = decode(withRuns(header, kMaxReplayFrames, idleRun(kMaxReplayFrames)), error);
    ASSERT_TRUE(longest) << error.what;
    EXPECT_EQ(longest->frames.size(), kMaxReplayFrames);
}

std::uint16_t formatOf(const std::string& bytes) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[8]) | static_cast<std::uint8_t>(bytes[9]) << 8);
}

// A match played online keeps its seats' own records in version 3; games
// played here go on writing exactly the version 2 files they always wrote.
TEST(ReplayFile, OnlineMatchesAreVersionThreeAndReadBackWhole) {
    Replay ended = sampleOnlineReplay();
    ended.online->computerTurns = {SeatTurns{{0, std::nullopt}},
                                   {},
                                   SeatTurns{{2400, std::nullopt}},
                                   {}};  // at the first and after the last frame
    Replay fourSeats = sampleOnlineReplay();
    fourSeats.online->seats = 4;
    for (auto& frame : fourSeats.online->frames) frame[3] = {0x80, 0x80};
    Replay empty = sampleOnlineReplay();
    empty.online->frames.clear();
    empty.online->computerTurns = {};
    for (const Replay& replay : {sampleOnlineReplay(), ended, fourSeats, empty}) {
        const std::string bytes = encodeReplay(replay);
        EXPECT_EQ(formatOf(bytes), kOnlineReplayFormatVersion);
        ReplayError error{};
        const std::optional<Replay> back = decode(bytes, error);
        ASSERT_TRUE(back) << error.what;
        EXPECT_EQ(*back, replay);
    }
    EXPECT_EQ(formatOf(encodeReplay(sampleReplay())), kReplayFormatVersion);
    // Runs per seat: 2,400 frames of three seats fit in far fewer bytes than frames.
    EXPECT_LT(encodeReplay(sampleOnlineReplay()).size(), 2400u);
}

// A match in which a player came back into a seat keeps every computer turn,
// in version 4; a turn past the last frame does not add up.
TEST(ReplayFile, AMatchWithAReturnIsVersionFourAndReadsBackWhole) {
    Replay returned = sampleOnlineReplay();
    returned.online->computerTurns[2] = {{600, 900}, {1800, std::nullopt}};
    const std::string bytes = encodeReplay(returned);
    EXPECT_EQ(formatOf(bytes), kReturnsReplayFormatVersion);
    ReplayError error{};
    const std::optional<Replay> back = decode(bytes, error);
    ASSERT_TRUE(back) << error.what;
    EXPECT_EQ(*back, returned);

    Replay pastTheEnd = returned;
    pastTheEnd.online->computerTurns[0] = {{100, 200}, {2401, std::nullopt}};
    EXPECT_FALSE(decode(encodeReplay(pastTheEnd), error));
    EXPECT_EQ(error.problem, ReplayProblem::Damaged);
}

TEST(ReplayFile, EveryCutShortOrFlippedOnlineFileIsRefused) {
    const std::string bytes = encodeReplay(sampleOnlineReplay());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ReplayError error{};
        EXPECT_FALSE(decode(bytes.substr(0, length), error)) << length;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        ReplayError error{};
        EXPECT_FALSE(decode(damaged, error)) << at;
    }
}

// What follows an online file's header, with its checksum made to match:
// what someone crafting a file would write.
struct CraftedOnline {
    ReplayKind kind = ReplayKind::Versus;
    std::uint8_t seats = 2;
    std::array<std::uint32_t, kMaxPlayers> computerFrom{~0u, ~0u, ~0u, ~0u};
    std::uint32_t frameCount = 0;
    std::vector<std::string> seatRuns;  // each written with its byte count
    std::string after;                  // bytes past the last seat's runs
};

std::string seatRun(std::uint64_t length, std::uint8_t held = 0, std::uint8_t taps = 0) {
    ByteWriter out;
    out.varint(length);
    out.u8(held);
    out.u8(taps);
    return out.bytes();
}

std::string crafted(const CraftedOnline& c) {
    Replay header = sampleOnlineReplay();
    header.kind = c.kind;
    header.online->seats = 0;
    header.online->frames.clear();
    header.online->computerTurns = {};
    std::string bytes = encodeReplay(header);
    bytes.resize(bytes.size() - 4 - (1 + 4 * kMaxPlayers + 4));  // the header alone
    ByteWriter out;
    out.bytes() = bytes;
    out.u8(c.seats);
    for (const std::uint32_t from : c.computerFrom) out.u32(from);
    out.u32(c.frameCount);
    for (const std::string& runs : c.seatRuns) {
        out.u32(static_cast<std::uint32_t>(runs.size()));
        out.bytes() += runs;
    }
    out.bytes() += c.after;
    out.u32(static_cast<std::uint32_t>(hashBytes(out.bytes())));
    return out.bytes();
}

// Every count is checked against what the file can hold before memory is
// taken for it, and the seats' runs must add up to the frames exactly. Each
// case changes one thing in a sound file of two seats and ten frames.
TEST(ReplayFile, OnlineFilesThatDoNotAddUpAreRefused) {
    const std::string tenFrames = seatRun(10, 3, 1);
    const std::uint32_t fourHours = kMaxReplayFrames;
    CraftedOnline sound;
    sound.frameCount = 10;
    sound.seatRuns = {tenFrames, tenFrames};
    struct Case {
        const char* what;
        std::function<void(CraftedOnline&)> change;
        ReplayProblem problem;
    };
    const std::vector<Case> cases = {
        {"one seat", [&](CraftedOnline& c) { c.seats = 1, c.seatRuns = {tenFrames}; }, ReplayProblem::Damaged},
        {"five seats", [&](CraftedOnline& c) { c.seats = 5, c.seatRuns.resize(5, tenFrames); }, ReplayProblem::Damaged},
        {"a single game's kind", [](CraftedOnline& c) { c.kind = ReplayKind::Normal; }, ReplayProblem::Damaged},
        {"a computer after the last frame", [](CraftedOnline& c) { c.computerFrom[1] = 11; }, ReplayProblem::Damaged},
        {"fifty hours in one run",
         [](CraftedOnline& c) {
             c.frameCount = 10'800'000, c.seatRuns = {seatRun(10'800'000), seatRun(10'800'000)};
         },
         ReplayProblem::TooLong},
        {"one frame past four hours",
         [&](CraftedOnline& c) {
             c.frameCount = fourHours + 1, c.seatRuns = {seatRun(fourHours + 1), seatRun(fourHours + 1)};
         },
         ReplayProblem::TooLong},
        {"a seat short of the claim", [](CraftedOnline& c) { c.seatRuns[1] = seatRun(9); }, ReplayProblem::Damaged},
        {"a seat past the claim", [](CraftedOnline& c) { c.seatRuns[0] = seatRun(11); }, ReplayProblem::Damaged},
        {"a run of no frames", [](CraftedOnline& c) { c.seatRuns[1].insert(0, seatRun(0)); }, ReplayProblem::Damaged},
        {"a run cut inside", [](CraftedOnline& c) { c.seatRuns[1].resize(2); }, ReplayProblem::Damaged},
        {"a seat's runs missing", [](CraftedOnline& c) { c.seatRuns.pop_back(); }, ReplayProblem::Damaged},
        {"bytes after the last seat", [](CraftedOnline& c) { c.after.push_back('x'); }, ReplayProblem::Damaged},
    };
    ReplayError error{};
    const std::optional<Replay> read = decode(crafted(sound), error);
    ASSERT_TRUE(read) << error.what;
    EXPECT_EQ(read->online->frames[9][1], (WireInput{3, 1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftedOnline file = sound;
        c.change(file);
        EXPECT_FALSE(decode(crafted(file), error));
        EXPECT_EQ(error.problem, c.problem);
    }
    // Four hours exactly is a match the file may hold.
    CraftedOnline longest = sound;
    longest.frameCount = fourHours;
    longest.seatRuns = {seatRun(fourHours), seatRun(fourHours)};
    const std::optional<Replay> fourHourMatch = decode(crafted(longest), error);
    ASSERT_TRUE(fourHourMatch) << error.what;
    EXPECT_EQ(fourHourMatch->online->frames.size(), kMaxReplayFrames);
}

// A replay is only as good as the rule files it was played with: changing
// any one of them must tell.
TEST(ReplayFile, EveryRuleFileIsPartOfTheRulesHash) {
    DataFolder data;
    const std::uint64_t shipped = hashRuleFiles(data.path());
    for (const char* file :
         {"rotation.dat", "blockdef.dat", "grade.dat", "easy.dat", "normal.dat", "master.dat", "death.dat"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(std::filesystem::exists(data.file(file)));
        std::ofstream(data.file(file), std::ios::app) << " ";
        EXPECT_NE(hashRuleFiles(data.path()), shipped);
        const std::string text = [&] {
            std::ifstream in(data.file(file));
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        std::ofstream(data.file(file), std::ios::trunc) << text.substr(0, text.size() - 1);
        EXPECT_EQ(hashRuleFiles(data.path()), shipped);
    }
}

// A link loop or a FIFO under a replay's name is refused at once: neither
// waits for a writer nor throws.
TEST(ReplayFile, LinkLoopsAndFifosAreRefusedWithoutWaiting) {
    DataFolder data;
    std::filesystem::create_symlink("loop-b.rpl", data.file("loop-a.rpl"));
    std::filesystem::create_symlink("loop-a.rpl", data.file("loop-b.rpl"));
    ASSERT_EQ(mkfifo(data.file("fifo.rpl").c_str(), 0644), 0);
    std::filesystem::create_directory(data.file("folder.rpl"));
    struct Case {
        const char* file;
        const char* what;
    };
    for (const Case& c : {Case{"loop-a.rpl", "cannot be read: Too many levels of symbolic links"},
                          Case{"fifo.rpl", "cannot be read: it is not a regular file"},
                          Case{"folder.rpl", "cannot be read: it is not a regular file"}}) {
        ReplayError error{};
        EXPECT_FALSE(loadReplay(data.file(c.file), data.path(), error)) << c.file;
        EXPECT_EQ(error.problem, ReplayProblem::Unreadable);
        EXPECT_EQ(error.what, c.what);
    }
}

}  // namespace
}  // namespace morvane::test

namespace morvane::test {
namespace {

// A tap while the same buttons stay held (a turn pressed again and again
// under a held drop) is a frame of its own: a run of equal held bits must
// not swallow it, in any version.
TEST(ReplayFile, TapsUnderButtonsHeldOnReadBackInEveryOnlineVersion) {
    Replay replay = sampleOnlineReplay();
    for (std::size_t frame = 0; frame < replay.online->frames.size(); ++frame) {
        replay.online->frames[frame][0] = {BTN_DOWN | BTN_A, static_cast<std::uint8_t>(frame % 9 == 4 ? BTN_A : 0)};
        replay.online->frames[frame][2] = {BTN_LEFT, static_cast<std::uint8_t>(frame == 700 ? BTN_LEFT : 0)};
    }
    Replay returned = replay;
    returned.online->computerTurns[2] = {{600, 900}, {1800, std::nullopt}};
    Replay final = returned;
    final.finalChecksum = 42;
    for (const Replay& written : {replay, returned, final}) {
        ReplayError error{};
        const std::optional<Replay> back = decode(encodeReplay(written), error);
        ASSERT_TRUE(back) << error.what;
        EXPECT_EQ(back->online->frames[700][2], (WireInput{BTN_LEFT, BTN_LEFT}));
        EXPECT_EQ(*back, written);
    }
}

// Every game that knows its final state is written in version 5, played here
// or online, with or without a return, and reads back whole; cut short or
// with any byte changed it is refused, and so is a body that is neither kind.
TEST(ReplayFile, AFinalStateMakesVersionFiveForEveryKindOfGame) {
    Replay here = sampleReplay();
    Replay online = sampleOnlineReplay();
    Replay returned = sampleOnlineReplay();
    returned.online->computerTurns[2] = {{600, 900}, {1800, std::nullopt}};
    Replay empty;
    for (Replay* replay : {&here, &online, &returned, &empty}) replay->finalChecksum = 0xFEDCBA9876543210ull;
    for (const Replay& replay : {here, online, returned, empty}) {
        const std::string bytes = encodeReplay(replay);
        EXPECT_EQ(formatOf(bytes), kFinalStateReplayFormatVersion);
        ReplayError error{};
        const std::optional<Replay> back = decode(bytes, error);
        ASSERT_TRUE(back) << error.what;
        EXPECT_EQ(*back, replay);
    }
    for (const Replay& replay : {here, returned}) {
        const std::string bytes = encodeReplay(replay);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            ReplayError error{};
            EXPECT_FALSE(decode(bytes.substr(0, length), error)) << length;
        }
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
            ReplayError error{};
            EXPECT_FALSE(decode(damaged, error)) << at;
        }
    }
    // The body's kind follows the header (53 bytes) and the final checksum.
    std::string otherBody = encodeReplay(here);
    otherBody[53 + 8] = 2;
    otherBody.resize(otherBody.size() - 4);
    ByteWriter resigned;
    resigned.bytes() = otherBody;
    resigned.u32(static_cast<std::uint32_t>(hashBytes(otherBody)));
    ReplayError error{};
    EXPECT_FALSE(decode(resigned.bytes(), error));
    EXPECT_EQ(error.problem, ReplayProblem::Damaged);
}

}  // namespace
}  // namespace morvane::test
