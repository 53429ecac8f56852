// "SOUND OFF" / "SOUND ON" for a moment after the player switches the sound
// with M, so that a silent game is known to be silenced on purpose.
#pragma once

namespace morvane {

class SpriteRenderer;

class SoundNotice {
public:
    // Once per shown frame, with whether the sound is off now.
    void update(bool muted);
    void draw(SpriteRenderer& renderer, const int* textures) const;
    bool shown() const { return framesLeft_ > 0; }

private:
    bool muted_ = false;
    int framesLeft_ = 0;
};

}  // namespace morvane
