/*
 * Cross-fades backgrounds: setImage makes the shown image the underlay and restarts the fade, and
 * each draw advances the fade by one frame.
 */
#include "graphics/BackgroundFader.h"

#include <algorithm>

#include "graphics/Atlas.h"
#include "graphics/SpriteRenderer.h"

namespace morvane {

void BackgroundFader::setImage(int slot, int fadeSpeed) {
    previous = current;
    current = slot;
    speed = fadeSpeed;
    timer = 0;
}

void BackgroundFader::draw(SpriteRenderer& renderer) {
    ++timer;
    // Speed 16 gives alpha 16, then 32, and reaches 255 on the sixteenth draw.
    const int alpha = std::min(timer * speed, 255);
    renderer.setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    if (previous != -1 && alpha != 255) renderer.draw(previous, 0, 0, true, 255, 255, 255, 255);
    renderer.draw(current, 0, 0, true, alpha, 255, 255, 255);
}

}  // namespace morvane
