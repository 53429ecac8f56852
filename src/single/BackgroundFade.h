// Where the single game's background cross-fade stands: the old picture stays
// opaque underneath while the new one's alpha grows by `speed` each frame. A
// plain value of image ids; the step advances it, drawing only reads it.
#pragma once

#include <algorithm>

namespace morvane {

inline constexpr int kNoImage = -1;

struct BackgroundFade {
    int speed = 0;
    int timer = 0;
    int previous = kNoImage;  // image ids
    int current = kNoImage;

    void setImage(int image, int fadeSpeed) {
        previous = current;
        current = image;
        speed = fadeSpeed;
        timer = 0;
    }
    // One frame of the fade, taken by each frame that shows the background.
    void advance() { ++timer; }
    int alpha() const { return std::min(timer * speed, 255); }

    bool operator==(const BackgroundFade&) const = default;
};

}  // namespace morvane
