#include "screens/LogoScene.h"

#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"

namespace morvane {

namespace {

enum Phase { kFadeIn = 0, kHold = 1, kFadeOut = 2 };

constexpr int kPhaseFrames = 64;  // frames each phase lasts at most
constexpr int kAlphaStep = 4;     // alpha per frame while fading
constexpr float kLogoX = 128;
constexpr float kStartY = 64;
constexpr float kRestY = 96;
constexpr int kAdditiveMode = 2;
constexpr int kPlayers = 4;

}  // namespace

void LogoScene::update() {
    switch (phase) {
        case kFadeIn: fadeIn(); break;
        case kHold: hold(); break;
        case kFadeOut: fadeOut(); break;
        default: break;
    }
    ++timer;
}

// Any button of any player (a pad or the second set of keys too), or Enter,
// Space or pause, cuts the hold short.
bool LogoScene::anyButtonHeld() const {
    int held = input_->commands(InputQuery::Held) & (CMD_PAUSE | CMD_CONFIRM);
    for (int player = 0; player < kPlayers; ++player) held |= input_->query(player, InputQuery::Held);
    return held != 0;
}

void LogoScene::drawLogo(float y, int alpha) {
    renderer_->setSourceRect(0, 0, 64, 32);
    renderer_->draw(texture(IMG_LOGO), kLogoX, y, false, alpha, 255, 255, 255);
}

void LogoScene::fadeIn() {
    if (timer == 0) logoY = kStartY;
    renderer_->setBlendMode(kAdditiveMode, false);
    drawLogo(logoY, kAlphaStep * timer);
    // Eases a sixteenth of the way to rest each frame, after the draw, so the
    // first frame shows the logo at its start height.
    logoY = (logoY * 15 + kRestY) / 16;
    if (timer >= kPhaseFrames) {
        phase = kHold;
        timer = 0;
    }
}

void LogoScene::hold() {
    drawLogo(kRestY, 255);
    if (timer >= kPhaseFrames || anyButtonHeld()) {
        phase = kFadeOut;
        timer = 0;
    }
}

void LogoScene::fadeOut() {
    renderer_->setBlendMode(kAdditiveMode, false);
    drawLogo(kRestY, 255 - kAlphaStep * timer);
    if (timer >= kPhaseFrames) {
        request(SceneId::Title);
        phase = kFadeIn;
        timer = 0;
    }
}

}  // namespace morvane
