// The match as a value: a copy stepped with the recorded frames' input retraces
// the game's own match, a restored copy steps the same frames again to the
// same state, checksums and sounds, a run rolled back and re-simulated again
// and again ends where a plain run does, and drawing leaves the match alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "HeadlessRun.h"
#include "bot/BotWorkspace.h"
#include "core/Random.h"
#include "versus/VersusGame.h"
#include "versusview/VersusView.h"

namespace morvane {
namespace {

constexpr int kRecordedFrames = 3600;

// The recorded game against three computers, with the input each frame of
// the match read and the game's own match after chosen frames.
class RecordedMatch {
public:
    explicit RecordedMatch(const std::vector<int>& keptFrames) {
        std::filesystem::current_path(MORVANE_RUN_DIR);
        std::optional<KeyScript> script =
            loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/versus-computers.keys");
        if (!script) return;
        HeadlessRun run({0, 0, std::move(*script)});
        inputs.resize(kRecordedFrames + 1);
        checksums.resize(kRecordedFrames + 1);
        while (run.frame() < kRecordedFrames && run.stepFrame()) {
            const auto* scene = dynamic_cast<const VersusScene*>(&run.game().scene());
            if (scene == nullptr) continue;
            FrameInput input = run.game().input().frameInput();
            input.ticks = run.platform().tickCount();
            inputs[run.frame()] = input;
            checksums[run.frame()] = scene->match().checksum();
            for (int kept : keptFrames)
                if (kept == run.frame()) matches.emplace(kept, scene->match());
        }
    }

    std::vector<FrameInput> inputs;        // by frame number
    std::vector<std::uint64_t> checksums;  // of the game's match after each frame
    std::map<int, VersusMatch> matches;

    const VersusMatch& after(int frame) const { return matches.at(frame); }
};

struct Stepped {
    std::vector<std::uint64_t> checksums;
    std::vector<FrameCues> cues;
    VersusMatch end;
};

Stepped stepFrames(VersusMatch match, const RecordedMatch& recorded, int from, int count) {
    BotWorkspace workspace;
    Stepped stepped;
    for (int frame = from + 1; frame <= from + count; ++frame) {
        stepped.cues.push_back(match.step(recorded.inputs[frame], workspace));
        stepped.checksums.push_back(match.checksum());
    }
    stepped.end = match;
    return stepped;
}

int soundsIn(const std::vector<FrameCues>& cues) {
    int sounds = 0;
    for (const FrameCues& frame : cues) sounds += frame.soundCount();
    return sounds;
}

// Moments of the recorded match: computers being seated in the join, the
// count-down, the round with three computers planning, and late in the round.
constexpr int kSnapshots[] = {430, 560, 1300, 2500};
constexpr int kSteppedFrames = 480;

TEST(VersusMatchValue, ARestoredCopyStepsTheSameFramesAgainAndRetracesTheGame) {
    std::vector<int> kept;
    for (int frame : kSnapshots) {
        kept.push_back(frame);
        kept.push_back(frame + kSteppedFrames);
    }
    const RecordedMatch recorded(kept);
    ASSERT_EQ(recorded.matches.size(), kept.size());
    for (const int from : kSnapshots) {
        SCOPED_TRACE("from frame " + std::to_string(from));
        const VersusMatch snapshot = recorded.after(from);
        const Stepped first = stepFrames(snapshot, recorded, from, kSteppedFrames);
        EXPECT_TRUE(snapshot == recorded.after(from)) << "stepping a copy leaves the snapshot alone";
        const Stepped again = stepFrames(snapshot, recorded, from, kSteppedFrames);
        EXPECT_TRUE(again.end == first.end);
        EXPECT_EQ(again.checksums, first.checksums);
        EXPECT_TRUE(again.cues == first.cues);
        EXPECT_GT(soundsIn(first.cues), 0);
        EXPECT_TRUE(first.end == recorded.after(from + kSteppedFrames)) << "the value alone plays as the game did";
        for (int k = 0; k < kSteppedFrames; ++k)
            ASSERT_EQ(first.checksums[k], recorded.checksums[from + 1 + k]) << "frame " << from + 1 + k;
    }
}

// The checksum tells apart matches that would go on differently.
TEST(VersusMatchValue, TheChecksumSeesTheStateThatDecidesTheNextFrames) {
    const RecordedMatch recorded({1300});
    const VersusMatch& base = recorded.after(1300);
    ASSERT_TRUE(base.computer(1).has_value());
    const struct {
        const char* change;
        void (*apply)(VersusMatch&);
    } kChanges[] = {
        {"timer", [](VersusMatch& m) { m.timer += 1; }},
        {"generator", [](VersusMatch& m) { m.random.next(); }},
        {"a well's cell", [](VersusMatch& m) { m.players[2].board.cells[5][20] ^= 1; }},
        {"a garbage queue", [](VersusMatch& m) { m.players[0].board.queueGarbage(1, 3); }},
        {"a target", [](VersusMatch& m) { m.players[3].target = (m.players[3].target + 1) % kVersusSlots; }},
        {"a computer's next press", [](VersusMatch& m) { m.computers[1]->nextBits ^= BTN_LEFT; }},
        {"the repeat parity", [](VersusMatch& m) { m.repeatFrame = !m.repeatFrame; }},
    };
    for (const auto& change : kChanges) {
        VersusMatch changed = base;
        change.apply(changed);
        EXPECT_NE(changed.checksum(), base.checksum()) << change.change;
        EXPECT_FALSE(changed == base) << change.change;
    }
}

// A hundred rollbacks of 1 to 8 frames, each re-simulating up to the frame
// it left: the frames shown once each sound as in a run without rollbacks,
// and the match ends the same.
TEST(VersusMatchValue, RollbacksAndResimulationEndWhereAPlainRunDoes) {
    constexpr int kFrom = 1000;
    constexpr int kFrames = 1600;
    const RecordedMatch recorded({kFrom});
    const Stepped plain = stepFrames(recorded.after(kFrom), recorded, kFrom, kFrames);

    VersusMatch match = recorded.after(kFrom);
    BotWorkspace workspace;
    std::vector<VersusMatch> before;  // before[k]: the match before frame kFrom + 1 + k
    std::vector<FrameCues> played;
    Random dice;
    dice.seed(19);
    int rollbacks = 0;
    for (int k = 0; k < kFrames; ++k) {
        before.push_back(match);
        played.push_back(match.step(recorded.inputs[kFrom + 1 + k], workspace));
        if (k % 16 != 15 || rollbacks == 100) continue;
        const int back = 1 + dice.next() % 8;
        match = before[k + 1 - back];
        for (int redo = k + 1 - back; redo <= k; ++redo) match.step(recorded.inputs[kFrom + 1 + redo], workspace);
        rollbacks += 1;
    }
    EXPECT_EQ(rollbacks, 100);
    EXPECT_TRUE(match == plain.end);
    EXPECT_TRUE(played == plain.cues);
}

bool sameDraws(const std::vector<DrawRecord>& a, const std::vector<DrawRecord>& b) {
    auto fields = [](const DrawRecord& r) {
        return std::tuple(r.slot, r.source.left, r.source.top, r.source.right, r.source.bottom, r.x, r.y, r.scaleX,
                          r.scaleY, r.alpha, r.red, r.green, r.blue, r.blendMode);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const DrawRecord& x, const DrawRecord& y) { return fields(x) == fields(y); });
}

// Drawing reads the match: drawn twice it draws the same and changes nothing.
TEST(VersusMatchValue, DrawingAFrameTwiceDrawsTheSameAndLeavesTheMatchAlone) {
    test::VersusGame game(test::Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0, 2});
    game.tap(0, BTN_C);
    for (int frame = 0; frame < 1500; ++frame) {
        game.step();
        if (frame % 50 != 0) continue;
        const VersusMatch before = game.scene().match();
        const BoardCanvas canvas{game.game->renderer(), game.game->textures().data()};
        game.log.clear();
        drawVersusMatch(game.scene().match(), canvas, "HINT");
        const std::vector<DrawRecord> first = game.log;
        game.log.clear();
        drawVersusMatch(game.scene().match(), canvas, "HINT");
        ASSERT_TRUE(sameDraws(game.log, first)) << frame;
        ASSERT_FALSE(first.empty());
        ASSERT_TRUE(game.scene().match() == before) << frame;
    }
}

}  // namespace
}  // namespace morvane
