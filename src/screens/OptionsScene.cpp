// The options screen's frame and its main page: volumes and window size
// change with left and right and are heard or seen at once; the other rows
// lead to the key pages, restore the defaults or go back to the title.
#include "screens/OptionsScene.h"

#include <algorithm>
#include <utility>

#include "input/InputState.h"
#include "platform/KeyBindings.h"
#include "platform/SoundConfig.h"
#include "platform/StartSettings.h"

namespace morvane {

namespace {

constexpr const char* kWindowSection = "Window";

// Only what a button press asks for: -1 for left, +1 for right, 0 for both
// or neither.
int sideways(int buttons) { return ((buttons & BTN_RIGHT) ? 1 : 0) - ((buttons & BTN_LEFT) ? 1 : 0); }

}  // namespace

OptionsScene::OptionsScene(std::string settingsPath) : settingsPath_(std::move(settingsPath)) {
    const Settings settings = Settings::load(settingsPath_);
    StartSettings start = readStartSettings(settings);
    volumes = start.sound;
    window = start.window;
    problems = std::move(start.problems);
}

void OptionsScene::update() {
    // The title's music plays on, so a change of its volume is heard.
    playMusic(MusicTrack::Title, 0);
    if (input_->commands(InputQuery::Pressed) & CMD_QUIT) {
        goBack();
        drawPage();
        return;
    }
    const int buttons = capturing ? 0 : input_->query(0, InputQuery::Repeat);
    switch (page) {
        case OptionsPage::Main: updateMain(buttons); break;
        case OptionsPage::Keys1:
        case OptionsPage::Keys2: updateKeyPage(buttons); break;
        case OptionsPage::Pads: updatePadPage(buttons); break;
    }
    drawPage();
}

// Escape steps back one level: out of waiting for a key, out of a page, out
// of the options.
void OptionsScene::goBack() {
    if (capturing) {
        capturing = false;
        message.clear();
        playSound(SoundId::MenuBack);
    } else if (page != OptionsPage::Main) {
        openPage(OptionsPage::Main);
    } else {
        playSound(SoundId::MenuBack);
        request(SceneId::Title);
    }
}

int OptionsScene::rowCount() const {
    switch (page) {
        case OptionsPage::Main: return kMainRowCount;
        case OptionsPage::Pads: return kPadRowCount;
        default: return static_cast<int>(keysOfPage(page).size()) + 1;  // and BACK
    }
}

// True when the cursor moved.
bool OptionsScene::moveCursor(int buttons, int rowCount) {
    const int step = ((buttons & BTN_DOWN) ? 1 : 0) - ((buttons & BTN_UP) ? 1 : 0);
    if (step == 0) return false;
    cursor = (cursor + step + rowCount) % rowCount;
    playSound(SoundId::SettingsRow);
    return true;
}

void OptionsScene::openPage(OptionsPage next) {
    playSound(next == OptionsPage::Main ? SoundId::MenuBack : SoundId::MenuConfirm);
    // Back on the main page the cursor stays on the row that led away.
    cursor = next != OptionsPage::Main    ? 0
             : page == OptionsPage::Pads  ? kPadsRow
             : page == OptionsPage::Keys2 ? kKeys2Row
                                          : kKeys1Row;
    page = next;
    message.clear();
}

// What the last change said belongs to its row: moving on clears it.
void OptionsScene::updateMain(int buttons) {
    if (moveCursor(buttons, kMainRowCount)) {
        message.clear();
        return;
    }
    const bool confirm = (buttons & BTN_A) != 0;
    switch (cursor) {
        case kKeys1Row:
            if (confirm) openPage(OptionsPage::Keys1);
            break;
        case kKeys2Row:
            if (confirm) openPage(OptionsPage::Keys2);
            break;
        case kPadsRow:
            if (confirm) openPage(OptionsPage::Pads);
            break;
        case kEffectRow: changeVolume(volumes.effectVolume, kEffectVolumeKey, sideways(buttons)); break;
        case kMusicRow: changeVolume(volumes.musicVolume, kMusicVolumeKey, sideways(buttons)); break;
        case kWindowRow: changeWindow(sideways(buttons)); break;
        case kRestoreRow:
            if (confirm) restoreDefaults();
            break;
        case kBackRow:
            if (confirm) {
                playSound(SoundId::MenuBack);
                request(SceneId::Title);
            }
            break;
        default: break;
    }
}

// The sound plays after the change, so the player hears the new level.
void OptionsScene::changeVolume(int& volume, const char* key, int step) {
    const int changed = std::clamp(volume + step, 0, kMaxVolume);
    if (step == 0 || changed == volume) return;
    volume = changed;
    platform_->setVolumes(volumes);
    writeSetting(kSoundSection, key, std::to_string(volume), settingsPath_);
    playSound(SoundId::MenuCursor);
}

// The sizes in order: every zoom that fits the desktop, then the full
// screen. Leaving the full screen keeps the zoom the window had, so Zoom is
// written only for a window.
void OptionsScene::changeWindow(int step) {
    if (step == 0) return;
    const int largest = platform_->largestZoom();
    const int position = window.fullScreen ? largest + 1 : std::min(window.zoom, largest);
    const int next = std::clamp(position + step, 1, largest + 1);
    if (next == position) return;
    window.fullScreen = next > largest;
    if (!window.fullScreen) window.zoom = next;
    platform_->setWindow(window);
    writeSetting(kWindowSection, "FullScreen", window.fullScreen ? "1" : "0", settingsPath_);
    if (!window.fullScreen) writeSetting(kWindowSection, "Zoom", std::to_string(window.zoom), settingsPath_);
    playSound(SoundId::MenuCursor);
}

// Defaults are written out rather than removed, so the file says plainly
// what each key is. A pad's buttons go back to no setting at all, which also
// gives a game controller its own mapping back.
void OptionsScene::restoreDefaults() {
    platform_->restoreDefaultKeys();
    for (const BindableKey& bindable : kBindableKeys)
        writeSetting(kKeysSection, bindable.setting, bindable.defaultName, settingsPath_);
    for (int id = 0; id < kMaxPads; ++id) {
        if (!input_->pad(id).buttonsConfigured) continue;
        input_->setPadButtons(id, std::nullopt);
        const std::string section = "JoyPad" + std::to_string(id + 1);
        for (int button = 1; button <= 4; ++button)
            writeSetting(section, "Button" + std::to_string(button), "", settingsPath_);
    }
    playSound(SoundId::MenuConfirm);
    message = "Keys and pad buttons are back to their defaults";
}

}  // namespace morvane
