#include "app/PauseLayer.h"

#include "app/TextureIds.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "input/InputState.h"
#include "platform/Platform.h"

namespace morvane {

namespace {

constexpr int kPlayers = 4;
constexpr int kWholeImage = 5000;  // texels: the source rectangle that stands for a whole image
constexpr int kDimAlpha = 85;      // leaves the game at a third of its brightness
constexpr int kBigCell = 16;       // pixels, font_big.bmp
constexpr int kSmallAdvance = 6;   // pixels per character of drawText
constexpr int kBandAlpha = 110;    // darkens the band under the texts further, to readability
constexpr int kBandTop = 76;       // pixels
constexpr int kBandHeight = 84;    // pixels
constexpr int kTitleY = 84;
constexpr int kFirstLineY = 116;
constexpr int kLineSpacing = 14;

int pressedButtonsOfAnyPlayer(const InputState& input) {
    int bits = 0;
    for (int player = 0; player < kPlayers; ++player) bits |= input.query(player, InputQuery::Pressed);
    return bits;
}

void drawCentred(SpriteRenderer& renderer, int slot, int y, const char* text) {
    int length = 0;
    while (text[length] != '\0') ++length;
    drawText((SpriteRenderer::kWidth - length * kSmallAdvance) / 2, y, &renderer, slot, "%s", text);
}

}  // namespace

void PauseLayer::open(bool quitPrompt) {
    if (!paused_) keepPending_ = true;
    paused_ = true;
    quitPrompt_ = quitPrompt;
}

bool PauseLayer::holdsScene(bool sceneRunning, const InputState& input, Platform& platform) {
    const int commands = input.commands(InputQuery::Pressed);
    if (paused_) return holdWhilePaused(commands, pressedButtonsOfAnyPlayer(input), platform);
    if (!sceneRunning || (commands & (CMD_PAUSE | CMD_QUIT)) == 0) return false;
    open((commands & CMD_QUIT) != 0);
    return true;
}

// In the quit prompt Escape or A quits and pause or B plays on; without it,
// Escape brings up the prompt and pause resumes.
bool PauseLayer::holdWhilePaused(int commands, int buttons, Platform& platform) {
    const bool quit = (commands & CMD_QUIT) != 0;
    const bool resume = (commands & CMD_PAUSE) != 0;
    if (quitPrompt_) {
        if (quit || (buttons & BTN_A) != 0) {
            platform.requestQuit();
        } else if (resume || (buttons & BTN_B) != 0) {
            paused_ = quitPrompt_ = false;
        }
    } else if (quit) {
        quitPrompt_ = true;
    } else if (resume) {
        paused_ = false;
    }
    return true;
}

void PauseLayer::draw(SpriteRenderer& renderer, const int* textures) {
    if (keepPending_) {
        kept_ = renderer.framePixels();
        keepPending_ = false;
    }
    const DrawState sceneState = renderer.drawState();
    renderer.beginFrame(false);
    if (!kept_.empty()) renderer.setFramePixels(kept_);
    if (paused_) drawOverlay(renderer, textures);
    renderer.setDrawState(sceneState);
    renderer.endFrame();
}

void PauseLayer::drawOverlay(SpriteRenderer& renderer, const int* textures) const {
    renderer.setTransform(1.0f, 1.0f, 0, 0, 0);
    renderer.setOffset(0, 0);
    renderer.setScaling(true);
    renderer.setSourceRect(0, 0, kWholeImage, kWholeImage);
    renderer.draw(textures[IMG_BLANK], 0, 0, true, kDimAlpha, 255, 255, 255);
    renderer.setSourceRect(0, 0, SpriteRenderer::kWidth, kBandHeight);
    renderer.draw(textures[IMG_BLANK], 0, kBandTop, true, kBandAlpha, 255, 255, 255);
    drawTextCells((SpriteRenderer::kWidth - 5 * kBigCell) / 2, kTitleY, &renderer, textures[IMG_FONT_BIG], kBigCell,
                  kBigCell, 0, "PAUSE");
    const int font = textures[IMG_FONT];
    if (quitPrompt_) {
        drawCentred(renderer, font, kFirstLineY, "QUIT THE GAME?");
        drawCentred(renderer, font, kFirstLineY + kLineSpacing, "ESC OR Z: QUIT");
        drawCentred(renderer, font, kFirstLineY + 2 * kLineSpacing, "P OR X: PLAY ON");
    } else {
        drawCentred(renderer, font, kFirstLineY, "P, ENTER OR START: PLAY ON");
        drawCentred(renderer, font, kFirstLineY + kLineSpacing, "ESC: QUIT");
    }
}

}  // namespace morvane
