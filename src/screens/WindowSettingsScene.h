// The window settings screen: player 0 picks 320*240, 640*480 or the full
// screen, then applies it (the choice is written to setting.ini and the
// program ends, since the window is made only at start) or cancels back to the
// title, as Escape does. A larger zoom that setting.ini already holds (from
// the options screen or by hand) is shown as a fourth choice until the player
// moves off it, so that applying without a change never shrinks the window.
#pragma once

#include <string>

#include "core/Settings.h"
#include "scene/Scene.h"

namespace morvane {

class WindowSettingsScene : public Scene {
public:
    enum SizeChoice { kSmallWindow = 0, kLargeWindow = 1, kFullScreen = 2, kKeptZoom = 3 };
    enum Row { kSizeRow = 0, kApplyRow = 1, kCancelRow = 2 };

    // Presets the size from the "Window" section of the settings file.
    explicit WindowSettingsScene(std::string settingsPath = kSettingsPath);

    void update() override;
    bool escapeGoesBack() const override { return true; }

    int sizeChoice = kSmallWindow;
    int cursor = kSizeRow;

private:
    int readWindowKey(const char* key) const;
    void drawChosenSize(int font);
    void moveCursor(int buttons);
    void changeSize(int buttons);
    void save() const;
    void finish(bool apply);
    void drawTexts();
    void drawHighlight();

    std::string settingsPath_;
    int keptZoom_ = 0;  // the file's zoom when above 2, else 0
};

}  // namespace morvane
