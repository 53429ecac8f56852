// The title menu: the picture fades in while five items slide into place,
// player 0 picks one, and everything fades out while the selection frame flies
// off. Left alone for 480 menu frames, it asks for the ranking screen instead.
#pragma once

#include "scene/Scene.h"

namespace morvane {

class TitleScene : public Scene {
public:
    void update() override;

    static constexpr int kTimeoutChoice = 5;
    static constexpr int kNoChoice = -1;

    float cursorPos = 0;  // slide-in: frame y; menu: eased cursor index; leaving: frame x
    float menuX = 0;
    float flySpeed = 0;  // pixels per frame
    float flyAccel = 0;  // change of flySpeed per frame
    int animFrame = 0;
    int cursor = 0;
    int choice = kNoChoice;

private:
    void slideInPhase();
    void menuPhase();
    void leavingPhase();
    void drawSlideIn();
    int runMenu();
    void drawLeaving();
    void drawTitlePicture(int alpha);
    void drawHints();
    void drawItem(int item, bool highlighted, float x, int alpha);
    void drawSelectionFrame(float x, float y, int alpha);
};

}  // namespace morvane
