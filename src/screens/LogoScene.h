// The first screen: the logo glides down while it fades in, holds, and fades
// out; then the title menu is asked for. Holding any button cuts the hold short.
#pragma once

#include "scene/Scene.h"

namespace morvane {

class LogoScene : public Scene {
public:
    void update() override;
    bool drawsOnlyTheLogo() const override { return true; }
    bool anyButtonHeld() const;

    float logoY = 0;

private:
    void fadeIn();
    void hold();
    void fadeOut();
    void drawLogo(float y, int alpha);
};

}  // namespace morvane
