// Where the single game's background cross-fade stands: the old picture stays
// opaque underneath while the new one's alpha grows by `speed` each frame. A
// plain value of background numbers (the view knows their images); the step
// advances it, drawing only reads it.
#pragma once

#include <algorithm>

namespace morvane {

// Backgrounds 0..11 are the stage pictures; these two are not.
inline constexpr int kNoBackground = -1;
inline constexpr int kBlankBackground = -2;  // the plain blank picture

struct BackgroundFade {
    int speed = 0;
    int timer = 0;
    int previous = kNoBackground;
    int current = kNoBackground;

    void setBackground(int background, int fadeSpeed) {
        previous = current;
        current = background;
        speed = fadeSpeed;
        timer = 0;
    }
    // One frame of the fade, taken by each frame that shows the background.
    void advance() { ++timer; }
    int alpha() const { return std::min(timer * speed, 255); }

    bool operator==(const BackgroundFade&) const = default;
};

}  // namespace morvane
