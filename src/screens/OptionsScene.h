// The options screens: player 0 moves the keys of both keyboard sets and the
// pads' buttons (press the new one to bind it), sets the effect and music
// volumes and the window size, or restores the default keys. Every change
// takes effect at once through the platform and is written to setting.ini
// there and then; problems found in setting.ini at start are listed too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/Platform.h"
#include "scene/Scene.h"

namespace morvane {

enum class OptionsPage { Main, Keys1, Keys2, Pads };

class OptionsScene : public Scene {
public:
    enum MainRow { kKeys1Row, kKeys2Row, kPadsRow, kEffectRow, kMusicRow, kWindowRow, kRestoreRow, kBackRow };
    static constexpr int kMainRowCount = kBackRow + 1;
    enum PadRow { kPadChoiceRow, kPadButtonA, kPadButtonD = kPadButtonA + 3, kPadBackRow };
    static constexpr int kPadRowCount = kPadBackRow + 1;

    // Takes the volumes, the window and setting.ini's problems from the file.
    explicit OptionsScene(std::string settingsPath = kSettingsPath);

    void update() override;
    bool escapeGoesBack() const override { return true; }

    OptionsPage page = OptionsPage::Main;
    int cursor = 0;
    bool capturing = false;  // waiting for the key or pad button to bind
    int padId = 0;           // the pad the pad page shows, 0..3
    SoundOptions volumes;
    WindowOptions window;
    std::string message;                // the answer to the last change, shown under the rows
    std::vector<std::string> problems;  // setting.ini's, as found at start

private:
    // Pages and their rows (OptionsScene.cpp, OptionsKeyPages.cpp).
    void updateMain(int buttons);
    void updateKeyPage(int buttons);
    void updatePadPage(int buttons);
    void openPage(OptionsPage next);
    void goBack();
    bool moveCursor(int buttons, int rowCount);
    int rowCount() const;

    // Changes, each applied and saved at once.
    void changeVolume(int& volume, const char* key, int step);
    void changeWindow(int step);
    void restoreDefaults();
    void captureKey(Key key, int scancode);
    void capturePadButton(int button);
    std::uint32_t padButtonsHeld();

    // Drawing (OptionsDrawing.cpp).
    void drawPage();
    void drawMain();
    void drawKeyPage();
    void drawPadPage();
    void drawRow(int row, const std::string& label, const std::string& value);
    void drawFooter();
    std::string windowText() const;
    std::string hint() const;

    std::string settingsPath_;
    std::uint32_t padHeldBefore_ = 0;  // pad buttons held when the capture began or last looked
};

// The keys a key page moves, in the order of its rows, and a row's name.
std::vector<Key> keysOfPage(OptionsPage page);
std::string keyLabel(Key key);

}  // namespace morvane
