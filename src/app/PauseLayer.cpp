/*
 * Runs the pause and its quit prompt as a small state machine, driven once per frame. holdsScene
 * reads the pressed commands and, while closed, opens the pause or the prompt; while open, it
 * routes input through holdWhilePaused and answerPrompt, which may store a way out that takeExit
 * hands to the game once. draw must follow holdsScene in the same frame: its first call after
 * opening copies the renderer's current pixels, and every call repaints that copy, adds the dimmed
 * overlay while paused and restores the scene's draw state.
 */
#include "app/PauseLayer.h"

#include <algorithm>
#include <string>

#include "graphics/Atlas.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/ButtonNames.h"
#include "input/InputState.h"
#include "platform/Platform.h"

namespace morvane {

namespace {

constexpr int kPlayers = 4;
constexpr int kDimAlpha = 85;     // leaves the game at a third of its brightness
constexpr int kBigCell = 16;      // pixels, font_big.bmp
constexpr int kSmallAdvance = 6;  // pixels per character of drawText
constexpr int kBandAlpha = 110;   // darkens the band under the texts further, to readability
constexpr int kBandTop = 76;      // pixels
constexpr int kBandHeight = 98;   // pixels: the prompt's three choices and its hint
constexpr int kTitleY = 84;
constexpr int kFirstLineY = 116;
constexpr int kLineSpacing = 14;
// Up and down clamp to this range, which relies on PlayOn, ToTitle and Quit being consecutive in
// the enum (1 to 3).
constexpr int kFirstChoice = static_cast<int>(PauseExit::PlayOn);
constexpr int kLastChoice = static_cast<int>(PauseExit::Quit);

// Any of the four players can answer the prompt, since all their pressed buttons are merged.
int pressedButtonsOfAnyPlayer(const InputState& input) {
    int bits = 0;
    for (int player = 0; player < kPlayers; ++player) bits |= input.query(player, InputQuery::Pressed);
    return bits;
}

// Centring assumes every character advances kSmallAdvance pixels, so a 30-character line spans 180
// pixels.
void drawCentred(SpriteRenderer& renderer, int slot, int y, const char* text) {
    int length = 0;
    while (text[length] != '\0') ++length;
    drawText((SpriteRenderer::kWidth - length * kSmallAdvance) / 2, y, &renderer, slot, "%s", text);
}

}  // namespace

void PauseLayer::open(bool quitPrompt) {
    // The frame is captured only when the pause newly opens; an Escape while already paused must
    // not capture the dimmed overlay instead.
    if (!paused_) keepPending_ = true;
    paused_ = true;
    quitPrompt_ = false;
    if (quitPrompt) openPrompt();
}

void PauseLayer::openPrompt() {
    quitPrompt_ = true;
    promptChoice_ = PauseExit::PlayOn;
    promptFrames_ = 0;
}

bool PauseLayer::holdsScene(bool sceneRunning, bool sceneGuarded, const InputState& input) {
    // While paused every frame holds, including the one that resumes, because holdWhilePaused
    // always returns true.
    const int commands = input.commands(InputQuery::Pressed);
    if (paused_) return holdWhilePaused(commands, pressedButtonsOfAnyPlayer(input));
    // Quit is checked before running, so a guarded scene that is not running still gets the
    // prompt.
    if (sceneGuarded && (commands & CMD_QUIT) != 0) {
        open(true);
        return true;
    }
    if (!sceneRunning || (commands & CMD_PAUSE) == 0) return false;
    open(false);
    return true;
}

PauseExit PauseLayer::takeExit() {
    // Clearing it makes a chosen way out act only once.
    const PauseExit exit = exit_;
    exit_ = PauseExit::None;
    return exit;
}

// Without the prompt, Escape brings it up and pause resumes.
bool PauseLayer::holdWhilePaused(int commands, int buttons) {
    const bool quit = (commands & CMD_QUIT) != 0;
    const bool resume = (commands & CMD_PAUSE) != 0;
    if (quitPrompt_) {
        answerPrompt(quit, resume, buttons);
    } else if (quit) {
        openPrompt();
    } else if (resume) {
        paused_ = false;
    }
    return true;
}

// Up and down move through the choices, A takes the one chosen, a second
// Escape quits at once; pause or B plays on. In the first half second the
// turn keys count for nothing: they are still the keys of play.
void PauseLayer::answerPrompt(bool quit, bool resume, int buttons) {
    // The counter stops at the wait, so it cannot overflow; up, down, Escape and pause still act
    // during the wait.
    if (promptFrames_ < kTurnKeysIgnoredFrames) {
        ++promptFrames_;
        buttons &= ~(BTN_A | BTN_B | BTN_C);
    }
    const int choice = static_cast<int>(promptChoice_);
    // With up and down pressed together, down wins because both start from the old choice: from
    // ToTitle, up sets PlayOn and then down sets Quit.
    if ((buttons & BTN_UP) != 0) promptChoice_ = static_cast<PauseExit>(std::max(choice - 1, kFirstChoice));
    if ((buttons & BTN_DOWN) != 0) promptChoice_ = static_cast<PauseExit>(std::min(choice + 1, kLastChoice));
    // Priority: Escape quits first, then pause or B plays on, then A takes the highlighted choice.
    const PauseExit taken = quit                                 ? PauseExit::Quit
                            : (resume || (buttons & BTN_B) != 0) ? PauseExit::PlayOn
                            : (buttons & BTN_A) != 0             ? promptChoice_
                                                                 : PauseExit::None;
    if (taken == PauseExit::None) return;
    // Quit leaves the pause open while the game asks the platform to quit; PlayOn and ToTitle
    // close it.
    if (taken != PauseExit::Quit) paused_ = quitPrompt_ = false;
    if (taken != PauseExit::PlayOn) exit_ = taken;
}

void PauseLayer::draw(SpriteRenderer& renderer, const int* textures, const Platform& platform, const InputState& input,
                      bool playsOn) {
    if (keepPending_) {
        kept_ = renderer.framePixels();
        keepPending_ = false;
    }
    // The overlay's transform, offset and source-rectangle changes would otherwise leak into the
    // scene's next frame.
    const DrawState sceneState = renderer.drawState();
    renderer.beginFrame(false);
    if (!kept_.empty()) renderer.setFramePixels(kept_);
    // Once resumed, the kept frame is still repainted, but without the overlay.
    if (paused_) drawOverlay(renderer, textures, platform, input, playsOn);
    renderer.setDrawState(sceneState);
    renderer.endFrame();
}

void PauseLayer::drawOverlay(SpriteRenderer& renderer, const int* textures, const Platform& platform,
                             const InputState& input, bool playsOn) const {
    // Reset so that blank.bmp covers the screen from its origin, whatever the scene had set.
    renderer.setTransform(1.0f, 1.0f, 0, 0, 0);
    renderer.setOffset(0, 0);
    renderer.setScaling(true);
    renderer.setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    renderer.draw(textures[IMG_BLANK], 0, 0, true, kDimAlpha, 255, 255, 255);
    // The band runs from y 76 to 174 and is drawn as a second, darker layer over the dimmed
    // screen.
    renderer.setSourceRect(0, 0, SpriteRenderer::kWidth, kBandHeight);
    renderer.draw(textures[IMG_BLANK], 0, kBandTop, true, kBandAlpha, 255, 255, 255);
    // Five 16-pixel cells make "PAUSE" 80 pixels wide.
    drawTextCells((SpriteRenderer::kWidth - 5 * kBigCell) / 2, kTitleY, &renderer, textures[IMG_FONT_BIG], kBigCell,
                  kBigCell, 0, "PAUSE");
    if (quitPrompt_) {
        drawPrompt(renderer, textures, platform, input);
        // Drawn just below the band, at y 180.
        if (playsOn)
            drawCentred(renderer, textures[IMG_WHITEFONT], kBandTop + kBandHeight + 6, "THE MATCH GOES ON MEANWHILE");
        return;
    }
    const int font = textures[IMG_FONT];
    const std::string resume = platform.keyName(Key::Pause) + ", ENTER OR START: PLAY ON";
    drawCentred(renderer, font, kFirstLineY, resume.c_str());
    drawCentred(renderer, font, kFirstLineY + kLineSpacing, "ESC: QUIT OR BACK TO THE TITLE");
}

// The three choices as a small menu, the chosen one lit and marked.
void PauseLayer::drawPrompt(SpriteRenderer& renderer, const int* textures, const Platform& platform,
                            const InputState& input) const {
    // Listed in enum order, so the highlight moves down as the choice value grows.
    const struct {
        PauseExit exit;
        const char* text;
    } items[] = {
        {PauseExit::PlayOn, "PLAY ON"}, {PauseExit::ToTitle, "BACK TO THE TITLE"}, {PauseExit::Quit, "QUIT THE GAME"}};
    int y = kFirstLineY;
    for (const auto& item : items) {
        const bool chosen = item.exit == promptChoice_;
        const std::string line = std::string(chosen ? "> " : "  ") + item.text + "  ";
        drawCentred(renderer, textures[chosen ? IMG_WHITEFONT : IMG_FONT_GRAY], y, line.c_str());
        y += kLineSpacing;
    }
    // Button names come from player 0's bindings.
    auto name = [&](int button) { return buttonName(platform, input, 0, button); };
    const std::string hint =
        name(BTN_UP) + "/" + name(BTN_DOWN) + " " + name(BTN_A) + ": CHOOSE  " + name(BTN_B) + ": PLAY ON  ESC: QUIT";
    // The hint lands under the third choice, at y 116 + 3 × 14 = 158.
    drawCentred(renderer, textures[IMG_FONT], y, hint.c_str());
}

}  // namespace morvane
