#include "screens/WindowSettingsScene.h"

#include <cstdlib>
#include <utility>

#include "graphics/Atlas.h"
#include "graphics/HintLine.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/Platform.h"
#include "platform/WindowConfig.h"

namespace morvane {

namespace {

constexpr const char* kWindowSection = "Window";
constexpr const char* kFullScreenKey = "FullScreen";
constexpr const char* kZoomKey = "Zoom";
// Only a value's first character is read, so "10" counts as 1.
constexpr int kValueBufferSize = 2;  // characters, terminator included
constexpr int kRowCount = 3;
constexpr int kSizeCount = 3;

struct Label {
    const char* text;
    int x;
    int y;
};

constexpr Label kTitleLabel = {"WindowSize", 20, 50};
constexpr Label kSizeLabels[kSizeCount] = {{"320*240", 75, 70}, {"640*480", 150, 70}, {"FullScrean", 225, 70}};
constexpr Label kApplyLabel = {"Appry", 150, 195};
constexpr Label kCancelLabel = {"Cancel", 150, 210};

// The keys written for each size choice, in the order written.
struct WindowKeys {
    const char* fullScreen;
    const char* zoom;
};

constexpr WindowKeys kKeysForSize[kSizeCount] = {{"0", "1"}, {"0", "2"}, {"1", "0"}};

// The kept larger zoom sits between 640*480 and the full screen, under them.
constexpr int kKeptZoomX = 150;
constexpr int kKeptZoomY = 85;
constexpr int kLargestStandardZoom = 2;
constexpr int kMarkerAdvance = 10;  // pixels: the cursor's ">" left of its row

void drawLabel(SpriteRenderer* renderer, int font, const Label& label) {
    drawText(label.x, label.y, renderer, font, "%s", label.text);
}

}  // namespace

WindowSettingsScene::WindowSettingsScene(std::string settingsPath) : settingsPath_(std::move(settingsPath)) {
    const int fullScreen = readWindowKey(kFullScreenKey);
    if (fullScreen == 1) {
        sizeChoice = kFullScreen;
    } else if (fullScreen == 0) {
        // The whole value: "20" is a zoom of 20, not 2.
        const int zoom = readWindowOptions(Settings::load(settingsPath_)).zoom;
        if (zoom == 2) sizeChoice = kLargeWindow;
        if (zoom > kLargestStandardZoom) {
            keptZoom_ = zoom;
            sizeChoice = kKeptZoom;
        }
    }
}

// A missing file, section or key, or a value that is no number, reads as 0.
int WindowSettingsScene::readWindowKey(const char* key) const {
    return std::atoi(readSetting(kWindowSection, key, kValueBufferSize, settingsPath_).c_str());
}

void WindowSettingsScene::update() {
    renderer_->setSourceRect(0, 0, atlas::kWholeImage, atlas::kWholeImage);
    renderer_->setTransform(1.0f, 1.0f, 0, 0, 0);
    renderer_->draw(texture(IMG_LOGOBG), 0, 0, true, 255, 255, 255, 255);
    drawTexts();
    const int buttons = input_->query(0, InputQuery::Repeat);
    moveCursor(buttons);
    if (cursor == kSizeRow) changeSize(buttons);
    // The cursor has already moved, so down and A together on the size row apply at once.
    if (cursor == kApplyRow && (buttons & BTN_A)) finish(true);
    const bool escaped = (input_->commands(InputQuery::Pressed) & CMD_QUIT) != 0;
    if ((cursor == kCancelRow && (buttons & BTN_A)) || escaped) finish(false);
    drawHighlight();
}

void WindowSettingsScene::moveCursor(int buttons) {
    if (buttons & BTN_UP) --cursor;
    if (buttons & BTN_DOWN) ++cursor;
    if (buttons & (BTN_UP | BTN_DOWN)) playSound(SoundId::SettingsRow);
    if (cursor >= kRowCount) cursor = 0;
    if (cursor < 0) cursor = kRowCount - 1;
}

// Leaving the kept zoom steps to its neighbours; it is not offered again.
void WindowSettingsScene::changeSize(int buttons) {
    if (!(buttons & (BTN_LEFT | BTN_RIGHT))) return;
    if (sizeChoice == kKeptZoom) {
        sizeChoice = (buttons & BTN_LEFT) ? kFullScreen : kLargeWindow;
        keptZoom_ = 0;
    }
    if (buttons & BTN_LEFT) --sizeChoice;
    if (buttons & BTN_RIGHT) ++sizeChoice;
    if (buttons & (BTN_LEFT | BTN_RIGHT)) playSound(SoundId::MenuCursor);
    if (sizeChoice >= kSizeCount) sizeChoice = 0;
    if (sizeChoice < 0) sizeChoice = kSizeCount - 1;
}

// A failed write is reported by writeSetting; the program ends all the same
// and starts next time with whatever the file holds.
void WindowSettingsScene::save() const {
    if (sizeChoice == kKeptZoom) {
        writeSetting(kWindowSection, kFullScreenKey, "0", settingsPath_);
        writeSetting(kWindowSection, kZoomKey, std::to_string(keptZoom_), settingsPath_);
        return;
    }
    const WindowKeys& keys = kKeysForSize[sizeChoice];
    writeSetting(kWindowSection, kFullScreenKey, keys.fullScreen, settingsPath_);
    writeSetting(kWindowSection, kZoomKey, keys.zoom, settingsPath_);
}

// The window is made only at start, so an applied size needs a new start.
void WindowSettingsScene::finish(bool apply) {
    playSound(apply ? SoundId::MenuConfirm : SoundId::MenuBack);
    if (apply) {
        save();
        platform_->requestQuit();
    } else {
        request(SceneId::Title);
    }
}

void WindowSettingsScene::drawTexts() {
    const int font = texture(IMG_FONT_GRAY);
    drawLabel(renderer_, font, kTitleLabel);
    for (const Label& label : kSizeLabels) drawLabel(renderer_, font, label);
    drawLabel(renderer_, font, kApplyLabel);
    drawLabel(renderer_, font, kCancelLabel);
    if (keptZoom_ > 0) drawChosenSize(font);
}

// The chosen size stays bright on every row, so the player always sees what
// Appry would write.
void WindowSettingsScene::drawChosenSize(int font) {
    if (sizeChoice != kKeptZoom) {
        drawLabel(renderer_, font, kSizeLabels[sizeChoice]);
        return;
    }
    drawText(kKeptZoomX, kKeptZoomY, renderer_, font, "%d*%d", keptZoom_ * kFrameWidth, keptZoom_ * kFrameHeight);
}

// The cursor's row bright and marked, and the keys on the last line.
void WindowSettingsScene::drawHighlight() {
    const int font = texture(IMG_FONT);
    drawChosenSize(font);
    const Label* row = cursor == kSizeRow     ? &kTitleLabel
                       : cursor == kApplyRow  ? &kApplyLabel
                       : cursor == kCancelRow ? &kCancelLabel
                                              : nullptr;
    if (row != nullptr) {
        drawLabel(renderer_, font, *row);
        drawText(row->x - kMarkerAdvance, row->y, renderer_, texture(IMG_WHITEFONT), ">");
    }
    std::string hint = buttonName(BTN_UP) + "/" + buttonName(BTN_DOWN) + ": ROW  ";
    if (cursor == kSizeRow) hint += buttonName(BTN_LEFT) + "/" + buttonName(BTN_RIGHT) + ": SIZE  ";
    if (cursor != kSizeRow) hint += buttonName(BTN_A) + ": TAKE  ";
    drawHintLine(*renderer_, font, hint + "ESC: BACK");
}

}  // namespace morvane
