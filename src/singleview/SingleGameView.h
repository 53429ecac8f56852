// The single game's picture: the background, the well, the figures, the menus
// and texts of the phase the frame showed. It only reads the game; what the
// frame showed where the step changed it afterwards is in `game.shown`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graphics/TextureIds.h"
#include "single/SingleGame.h"

namespace morvane {

class SpriteRenderer;

// What the player presses for a button, for the hint lines.
using ButtonNamer = std::function<std::string(int button)>;

class SingleGameView {
public:
    // `pauseKey`: the name of the key that pauses, for the hints of a game
    // being played; empty where nobody plays (a replay, which has its own
    // line of keys), which shows no key hints at all.
    SingleGameView(const SingleGame& game, SpriteRenderer& renderer, const int* textures, ButtonNamer buttonName,
                   std::string pauseKey = {})
        : game_(game),
          renderer_(renderer),
          textures_(textures),
          buttonName_(std::move(buttonName)),
          pauseKey_(std::move(pauseKey)) {}

    void draw() const;

private:
    struct HintText {
        std::string text;
        bool explains = false;  // says what something is, rather than which key does it
    };

    int texture(int image) const { return textures_[image]; }
    int backgroundTexture(int background) const {
        return texture(background == kBlankBackground ? IMG_BLANK : IMG_BG00 + background);
    }
    int flashFont() const;
    void drawBackground() const;
    void drawPanel(int alpha, bool withBack) const;
    void drawCells() const;
    void drawPanelFadeIn(int timer) const;
    void drawModeSelect() const;
    void drawModeMenu() const;
    void drawCountDown() const;
    void drawPlay() const;
    void drawCurtainRise() const;
    void drawResult() const;
    void drawNameEntry() const;
    void drawContinuePrompt() const;
    void drawExitFade() const;
    void drawCurtain(float y, int height) const;
    void drawBand(int height) const;
    void drawResultTexts(int font) const;
    void drawNameEntryTexts() const;
    void drawNameWheel() const;

    void drawHud() const;
    void drawComboPopup() const;
    void drawGradeFlash() const;
    void drawGainPopup() const;

    void drawHintColumn(const std::vector<HintText>& lines) const;
    void drawModeHints() const;
    void drawNameEntryHint() const;
    void drawContinueHint() const;
    void drawPlayHints() const;

    const SingleGame& game_;
    SpriteRenderer& renderer_;
    const int* textures_;
    ButtonNamer buttonName_;
    std::string pauseKey_;
};

}  // namespace morvane
