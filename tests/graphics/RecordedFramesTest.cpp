// Frames of the recorded games drawn by the game's renderer and by the
// reference rasterizer from the same draws must agree pixel for pixel, as
// shown on the screen: a screen fed only the bands the renderer named as
// changed holds every frame, and the frames where nothing changed (many, on
// the menus) are not shown. Every 50th frame is compared with the reference;
// set MORVANE_REFERENCE_STRIDE=1 to compare every frame of every script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "ReferenceRasterizer.h"

namespace morvane {
namespace {

struct RecordedGame {
    const char* script;  // under tools/sim/scripts
    int pads;
    std::uint32_t ticks;
    int frames;
};

// As the traces were recorded.
constexpr RecordedGame kGames[] = {
    {"single-normal-game.keys", 0, 5000, 9700},
    {"single-continue.keys", 0, 7000, 1420},
    {"versus-round.keys", 3, 0, 8100},
    {"versus-four.keys", 4, 0, 4800},
};

int comparisonStride() {
    const char* stride = std::getenv("MORVANE_REFERENCE_STRIDE");
    return stride != nullptr && std::atoi(stride) > 0 ? std::atoi(stride) : 50;
}

class RecordedFrames : public ::testing::TestWithParam<RecordedGame> {};

TEST_P(RecordedFrames, MatchTheReference) {
    const RecordedGame& game = GetParam();
    std::filesystem::current_path(MORVANE_RUN_DIR);
    std::optional<KeyScript> script =
        loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/" + game.script);
    ASSERT_TRUE(script.has_value());
    HeadlessRun run({game.pads, game.ticks, std::move(*script)});
    std::vector<DrawRecord> log;
    run.game().renderer().setDrawLog(&log);
    const int stride = comparisonStride();
    int compared = 0;
    while (run.frame() < game.frames) {
        log.clear();
        if (!run.stepFrame()) break;
        ASSERT_TRUE(run.platform().shownPicture() == run.platform().lastFrame())
            << "frame " << run.frame() << ": a change did not reach the screen";
        if (run.frame() % stride != 0) continue;
        test::ReferenceRasterizer reference;
        for (const DrawRecord& record : log) reference.draw(run.game().renderer().texture(record.slot), record);
        const std::vector<std::uint32_t>& shown = run.platform().shownPicture();
        ASSERT_EQ(shown.size(), reference.frame().size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], reference.frame()[i])
                << "frame " << run.frame() << " pixel (" << i % SpriteRenderer::kWidth << ", "
                << i / SpriteRenderer::kWidth << ")";
        ++compared;
    }
    EXPECT_EQ(run.frame(), game.frames) << "the script ran to its end";
    EXPECT_LT(run.platform().shownFrames(), run.platform().presentedFrames()) << "still frames were shown";
    std::printf("%s: %d frames compared, %d of %d shown\n", game.script, compared, run.platform().shownFrames(),
                run.platform().presentedFrames());
}

INSTANTIATE_TEST_SUITE_P(Scripts, RecordedFrames, ::testing::ValuesIn(kGames), [](const auto& info) {
    std::string name = info.param.script;
    name = name.substr(0, name.find('.'));
    std::erase(name, '-');
    return name;
});

}  // namespace
}  // namespace morvane
