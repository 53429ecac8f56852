// A full-screen background that cross-fades to a new image: the old one stays
// opaque underneath while the new one's alpha grows by `speed` each frame.
#pragma once

namespace morvane {

class SpriteRenderer;

class BackgroundFader {
public:
    void setImage(int slot, int speed);
    void draw(SpriteRenderer& renderer);

    int speed = 0;
    int timer = 0;
    int previous = -1;
    int current = -1;
};

}  // namespace morvane
