// The window settings screen: player 0 picks 320*240, 640*480 or the full
// screen, then applies it (the choice is written to setting.ini and the
// program ends, since the window is made only at start) or cancels back to the
// title, as Escape does.
#pragma once

#include <string>

#include "app/Scene.h"
#include "app/Settings.h"

namespace morvane {

class WindowSettingsScene : public Scene {
public:
    enum SizeChoice { kSmallWindow = 0, kLargeWindow = 1, kFullScreen = 2 };
    enum Row { kSizeRow = 0, kApplyRow = 1, kCancelRow = 2 };

    // Presets the size from the "Window" section of the settings file.
    explicit WindowSettingsScene(std::string settingsPath = kSettingsPath);

    void update() override;
    bool escapeGoesBack() const override { return true; }

    int sizeChoice = kSmallWindow;
    int cursor = kSizeRow;

private:
    int readWindowKey(const char* key) const;
    void moveCursor(int buttons);
    void changeSize(int buttons);
    void save() const;
    void finish(bool apply);
    void drawTexts();
    void drawHighlight();

    std::string settingsPath_;
};

}  // namespace morvane
