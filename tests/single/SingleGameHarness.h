// A single-player scene on a data folder of its own (the shipped rule files,
// score files as a test writes them), stepped frame by frame as the game
// steps it. Each image is a single texel in a slot of its own, and the
// renderer places every sprite far off its frame, so a frame costs no pixel
// work; the draw log gives the positions back as the scene drew them, and
// texts are read back from the glyphs' source rectangles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"
#include "screens/SingleGameScene.h"
#include "support/DrawnText.h"
#include "support/TempDir.h"

namespace morvane::test {

inline constexpr const char* kRuleFiles[] = {"rotation.dat", "blockdef.dat", "grade.dat", "easy.dat",
                                             "normal.dat",   "master.dat",   "death.dat"};
inline constexpr const char* kScoreFiles[] = {"easyscore.dat", "normalscore.dat", "masterscore.dat", "deathscore.dat"};
inline constexpr int kImageIndices[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                        14, 15, 16, 17, 18, 19, 20, 26, 27, 28, 29, 30, 31, 32};

inline constexpr int kFramesToModeMenu = 34;  // 33 frames of panel fade-in, then the new game opens the menu
inline constexpr int kCountDownFrames = 120;
inline constexpr int kResultFrames = 120;
inline constexpr float kFiguresLeft = 216;  // the HUD's figures start here
inline constexpr int kOffFrame = 4096;      // pixels every sprite is moved away from the frame

class SingleGameHarness : public ::testing::Test {
protected:
    SingleGameHarness() : input(platform, "/nonexistent/morvane-single-test.ini") {
        for (const char* name : kRuleFiles)
            std::filesystem::copy_file(std::filesystem::path(MORVANE_SOURCE_DIR "/data") / name, data.path() / name);
        renderer.create(&platform);
        textures.fill(-1);
        for (int image : kImageIndices)
            textures[image] = renderer.addTexture(Image(1, 1, 0xFFFFFFFFu), image == IMG_BLANK ? 0 : 1, 0, 0, 0);
        renderer.setDrawLog(&log);
        renderer.setOffset(kOffFrame, kOffFrame);
    }

    // Ten score lines for a mode, best first, all named "AAA". Call before
    // the scene is built.
    void writeScores(GameMode mode, const std::vector<int>& scores) {
        std::FILE* file = std::fopen(data.file(kScoreFiles[static_cast<int>(mode)]).c_str(), "w");
        ASSERT_NE(file, nullptr);
        for (int score : scores) std::fprintf(file, "%d 600 10 AAA\n", score);
        std::fclose(file);
    }

    // The scene is built on first use, as the game builds it on a switch.
    SingleGameScene& scene() {
        if (!scene_) {
            scene_ = std::make_unique<SingleGameScene>(data.path().string());
            scene_->bind({&requested, &renderer, textures.data(), &input, &platform, &random});
        }
        return *scene_;
    }
    SingleGame& game() { return scene().game; }
    SinglePhase phase() { return scene().singlePhase(); }

    // One frame as the game runs it; the log then holds only its draws.
    void step() {
        log.clear();
        renderer.beginFrame(true);
        input.update();
        scene().update();
        renderer.endFrame();
        for (DrawRecord& record : log) {
            record.x -= kOffFrame;
            record.y -= kOffFrame;
        }
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
    // Holds the buttons for one frame and lets them go before the next.
    void tap(int buttons) {
        input.setKey(true, buttons);
        step();
        input.setKey(false, buttons);
    }
    // One press and one idle frame, so that the next press is a fresh one.
    void press(int buttons) {
        tap(buttons);
        step();
    }

    // The mode menu's first frame, without waiting for the panel to fade in.
    void openMenu() {
        step();
        game().phase = static_cast<int>(SinglePhase::NewGame);
        step();
    }

    // Moves the menu down to the mode and confirms it; the count-down's first
    // frame follows.
    void chooseMode(GameMode mode) {
        openMenu();
        for (int i = 0; i < static_cast<int>(mode); ++i) press(BTN_DOWN);
        tap(BTN_A);
    }

    // Chooses the mode and skips the count-down: the next step is play's first.
    void startPlay(GameMode mode) {
        chooseMode(mode);
        game().phase = static_cast<int>(SinglePhase::Play);
        game().timer = kCountDownFrames + 1;
    }

    // The board tops out at its next spawn: every visible cell but those of
    // column 0 is filled, so no row is full.
    void fillWell() {
        Board& board = game().board;
        for (int x = 1; x < kWellColumns; ++x)
            for (int row = kTopRow; row <= kBottomRow; ++row)
                board.cells[x + kGridColumnOffset][row + kGridRowOffset] = 1;
    }

    // Play's first frame tops out with the given score.
    void topOutWithScore(GameMode mode, int score) {
        startPlay(mode);
        game().score = score;
        fillWell();
        step();
    }

    // Skips to the last frame of the result.
    void endResult() {
        game().phase = static_cast<int>(SinglePhase::Result);
        game().anim = 1;
        step();
    }

    int slot(int imageIndex) const { return textures[imageIndex]; }

    std::vector<DrawRecord> drawsOf(int imageIndex) const {
        std::vector<DrawRecord> found;
        for (const DrawRecord& record : log)
            if (record.slot == slot(imageIndex)) found.push_back(record);
        return found;
    }
    std::vector<DrawRecord> drawsAt(int imageIndex, float x, float y) const {
        std::vector<DrawRecord> found;
        for (const DrawRecord& d : drawsOf(imageIndex))
            if (d.x == x && d.y == y) found.push_back(d);
        return found;
    }
    std::string textAt(int imageIndex, float y) const { return textDrawn(drawsOf(imageIndex), y); }
    // Text in the 8x8 font, plain or lit (flashing texts alternate between
    // them), left of the figures panel.
    std::string flashingTextAt(float y) const {
        std::vector<DrawRecord> draws = drawsOf(IMG_FONT);
        const std::vector<DrawRecord> lit = drawsOf(IMG_WHITEFONT);
        draws.insert(draws.end(), lit.begin(), lit.end());
        return textDrawn(draws, y, -1000, kFiguresLeft - 1);
    }
    // The curtain: the part of the frame image right of the well's frame.
    std::vector<DrawRecord> curtainDraws() const {
        std::vector<DrawRecord> found;
        for (const DrawRecord& d : drawsOf(IMG_FRAME))
            if (d.source.left == 96) found.push_back(d);
        return found;
    }

    TempDir data;
    HeadlessPlatform platform;
    Random random;
    SpriteRenderer renderer;
    InputState input;
    TextureIds textures{};
    std::vector<DrawRecord> log;
    SceneId requested = SceneId::SingleGame;

private:
    std::unique_ptr<SingleGameScene> scene_;
};

}  // namespace morvane::test
