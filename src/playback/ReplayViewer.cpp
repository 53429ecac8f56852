#include "playback/ReplayViewer.h"

#include <algorithm>

#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"

namespace morvane {

namespace {

constexpr int kLabelX = 4;  // pixels
constexpr int kLabelY = 4;
constexpr int kHintSpacing = 10;  // pixels between the label's lines

}  // namespace

ReplayViewer::ReplayViewer(std::shared_ptr<const Replay> replay, SpriteRenderer& renderer, const int* textures,
                           const std::string& dataFolder)
    : player_(std::move(replay), renderer, textures, dataFolder), renderer_(&renderer), textures_(textures) {}

bool ReplayViewer::update(const InputState& controls) {
    const int pressed = controls.query(0, InputQuery::Pressed);
    if (pressed & BTN_C) fast_ = !fast_;
    if (pressed & BTN_D) paused_ = !paused_;
    if (!paused_)
        stepGame();
    else if (!lastPicture_.empty())
        renderer_->setFramePixels(lastPicture_);
    drawLabel();
    return (pressed & BTN_A) == 0 && !player_.ended();
}

// Only the last of the fast frames is shown: each one before it is drawn and
// then cleared away, as a frame of its own would be. A frame the recorded
// pause held draws nothing, so the last picture stands.
void ReplayViewer::stepGame() {
    const int steps = fast_ ? kFastForwardSteps : 1;
    bool drawn = false;
    for (int i = 0; i < steps && !player_.ended(); ++i) {
        if (drawn) renderer_->beginFrame(true);
        drawn = player_.step();
        if (drawn) lastPicture_ = renderer_->framePixels();
    }
    if (!drawn && !lastPicture_.empty()) renderer_->setFramePixels(lastPicture_);
}

void ReplayViewer::drawLabel() {
    const char* state = paused_ ? " PAUSE" : (fast_ ? " x4" : "");
    drawText(kLabelX, kLabelY, renderer_, textures_[IMG_WHITEFONT], "REPLAY%s", state);
    // Under the label, clear of the next piece above the well and of the
    // play time below it.
    int y = kLabelY;
    std::size_t start = 0;
    while (start < hintLine_.size()) {
        const std::size_t end = std::min(hintLine_.find('\n', start), hintLine_.size());
        y += kHintSpacing;
        drawText(kLabelX, y, renderer_, textures_[IMG_FONT], "%s", hintLine_.substr(start, end - start).c_str());
        start = end + 1;
    }
}

std::string replayHintLine(const std::string& fast, const std::string& pause, const std::string& leave) {
    return fast + ": x4 SPEED\n" + pause + ": PAUSE\n" + leave + ": LEAVE";
}

}  // namespace morvane
