#include "app/SoundNotice.h"

#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"

namespace morvane {

namespace {

constexpr int kShownFrames = 90;  // a second and a half
constexpr int kX = 262;           // pixels: the bottom right corner
constexpr int kY = 230;

}  // namespace

void SoundNotice::update(bool muted) {
    if (muted != muted_) framesLeft_ = kShownFrames;
    muted_ = muted;
    if (framesLeft_ > 0) --framesLeft_;
}

void SoundNotice::draw(SpriteRenderer& renderer, const int* textures) const {
    if (framesLeft_ == 0) return;
    // Drawn over whatever the scene left set up; the scene finds its own
    // settings again in its next frame.
    const DrawState sceneState = renderer.drawState();
    renderer.setTransform(1.0f, 1.0f, 0, 0, 0);
    renderer.setOffset(0, 0);
    drawText(kX, kY, &renderer, textures[IMG_WHITEFONT], "%s", muted_ ? "SOUND OFF" : "SOUND ON");
    renderer.setDrawState(sceneState);
}

}  // namespace morvane
