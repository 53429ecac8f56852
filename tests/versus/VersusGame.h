// The real game on the headless platform, starting straight in the versus
// scene, with four joysticks; joysticks 1..3 play for players 1..3 unless
// setting.ini says otherwise, and player 0 is the keyboard.
// Helpers press buttons for chosen players, walk the scene to a phase, and
// make a well top out at its next spawn.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "board/HexGeometry.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"
#include "screens/VersusScene.h"
#include "support/TempDir.h"
#include "versusview/VersusView.h"

namespace morvane::test {

inline constexpr int kSetupAndFadeInFrames = 34;  // the join's first frame follows these
inline constexpr int kJoinFrames = 900;
inline constexpr int kCountdownFrames = 120;
inline constexpr int kRoundOverFrames = 241;

// Pads must answer before the game looks for them, that is before it is built.
class PadPlatform : public HeadlessPlatform {
public:
    explicit PadPlatform(int pads) { setPadCount(pads); }
};

// Whether the game loads its images. Without them every draw is skipped,
// which keeps long runs fast; tests that read the draw log need them.
enum class Images { Skipped, Loaded };

class VersusGame {
public:
    // settings: the setting.ini of a game without images (none when empty).
    // pads: how many joysticks answer.
    explicit VersusGame(Images images = Images::Skipped, const std::string& settings = "",
                        const std::string& dataFolder = MORVANE_SOURCE_DIR "/data", int pads = kMaxPads)
        : platform(pads) {
        // The game reads ./image/ and ./setting.ini from the working folder: a
        // folder of its own leaves every image out and holds only the settings.
        const std::filesystem::path runFolder = std::filesystem::current_path();
        TempDir folder;
        if (images == Images::Skipped) {
            std::filesystem::current_path(folder.path());
            if (!settings.empty()) std::ofstream(folder.file("setting.ini")) << settings;
        }
        game = std::make_unique<Game>(platform, [dataFolder](SceneId id) -> std::unique_ptr<Scene> {
            if (id == SceneId::Logo) return std::make_unique<VersusScene>(dataFolder);
            return makeScene(id);
        });
        std::filesystem::current_path(runFolder);
        game->renderer().setDrawLog(&log);
    }

    void step() {
        log.clear();
        game->step();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }

    // A for the given players in one frame, let go before the next.
    void tapA(std::initializer_list<int> players) {
        for (int player : players) setButtons(player, BTN_A, true);
        step();
        for (int player : players) setButtons(player, BTN_A, false);
    }

    // The buttons of one player down for one frame, then a frame with them up.
    void tap(int player, int bits) {
        setButtons(player, bits, true);
        step();
        setButtons(player, bits, false);
        step();
    }

    VersusScene& scene() { return static_cast<VersusScene&>(game->scene()); }
    VersusPhase phase() { return scene().currentPhase(); }
    PanelState state(int slot) { return scene().match().players[slot].panelState; }
    Board& board(int slot) { return scene().match().players[slot].board; }

    // Steps until the scene enters the phase; fails after `limit` frames.
    void stepUntil(VersusPhase target, int limit = 2000) {
        for (int n = 0; n < limit && phase() != target; ++n) step();
        ASSERT_EQ(phase(), target);
    }

    // From a fresh scene: the given players confirm at the join's first frame
    // and the scene runs to the first frame of play. The join and the
    // count-down are cut short by moving their counters to their last frame.
    void startRound(std::initializer_list<int> players) {
        steps(kSetupAndFadeInFrames);
        tapA(players);
        if (phase() == VersusPhase::Join) {
            scene().match().timer = kJoinFrames;
            step();
        }
        ASSERT_EQ(phase(), VersusPhase::Countdown);
        scene().match().timer = kCountdownFrames;
        step();
        ASSERT_EQ(phase(), VersusPhase::Play);
    }

    // Fills the top of the well (leaving one column open, so nothing is ever
    // cleared), so the next piece to enter cannot.
    void blockSpawn(int slot) {
        for (int row = kHiddenRow; row <= 3; ++row)
            for (int x = 1; x < kWellColumns; ++x) board(slot).cells[x + kGridColumnOffset][row + kGridRowOffset] = 9;
    }

    // The slot's next step behaves as if it had just locked a piece.
    void fakeLock(int slot, int rows) {
        board(slot).lockEvent = true;
        board(slot).linesCleared = rows;
    }

    int slotOf(int imageIndex) const { return game->textures()[imageIndex]; }
    std::vector<DrawRecord> drawsOf(int imageIndex) const {
        std::vector<DrawRecord> found;
        for (const DrawRecord& record : log)
            if (record.slot == slotOf(imageIndex)) found.push_back(record);
        return found;
    }

    // The font.bmp text of this frame that starts at (x, y) on screen.
    std::string textAt(float x, float y) const {
        std::string text;
        for (const DrawRecord& record : drawsOf(IMG_FONT)) {
            if (record.y != y || record.x != x + 6.0f * static_cast<float>(text.size())) continue;
            text += static_cast<char>(record.source.left / 8 + 32);
        }
        return text;
    }

    PadPlatform platform;
    std::unique_ptr<Game> game;
    std::vector<DrawRecord> log;

    // Player 0's keys, the other players' joysticks (buttons 0..3 are A..D).
    void setButtons(int player, int bits, bool down) {
        if (player == 0) {
            game->input().setKey(down, bits);
            return;
        }
        const std::uint32_t buttons = static_cast<std::uint32_t>(bits & (BTN_A | BTN_B | BTN_C | BTN_D)) / BTN_A;
        platform.setPad(player, PadReading{32767, 32767, down ? buttons : 0u});
    }
};

}  // namespace morvane::test
