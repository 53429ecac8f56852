// The replay file: what is written reads back exactly and stays small, and
// every kind of bad file is refused with its own problem and message.
#include <gtest/gtest.h>

#include <fstream>

#include "ReplayFixture.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"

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
    newer[8] = 3;  // the format version follows the 8-byte magic word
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
        {newer, ReplayProblem::OtherFormat, "the replay file has format version 3; this game reads version 2"},
        {older, ReplayProblem::OtherFormat, "the replay file has format version 1; this game reads version 2"},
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

}  // namespace
}  // namespace morvane::test
