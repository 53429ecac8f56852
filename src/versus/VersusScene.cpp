// The versus scene's flow: setting up the four wells, fading in, and fading
// out to the title once too few players join. The join and the round have
// files of their own.
#include "versus/VersusScene.h"

#include <cstdio>

#include "core/Random.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "platform/Platform.h"

namespace morvane {

namespace {

constexpr int kFadeFrames = 32;    // the fades end after this many frames
constexpr int kFadeAlphaStep = 8;  // alpha per frame
constexpr int kBlackAlpha = 256;   // where the fade-out starts (drawn as opaque black)
constexpr int kColumnWidth = 80;   // pixels per player column
constexpr int kColumnTop = 16;     // pixels the columns sit below the top of the screen
constexpr int kInstantFade = 255;  // background fade step: full strength from the first frame
constexpr int kBackgroundImage = IMG_BG00 + 9;
constexpr int kWholeImage = 5000;  // texels: a source rectangle past every image's edge

}  // namespace

VersusScene::VersusScene(const std::string& dataFolder) : dataFolder_(dataFolder) {
    rulesError_ = rules.load(dataFolder);
    if (rulesError_) std::fprintf(stderr, "morvane: versus game unavailable: %s\n", rulesError_->text().c_str());
}

void VersusScene::update() {
    switch (currentPhase()) {
        case VersusPhase::Setup: setupPhase(); break;
        case VersusPhase::FadeIn: fadeInPhase(); break;
        case VersusPhase::Join: joinPhase(); break;
        case VersusPhase::Countdown: countdownPhase(); break;
        case VersusPhase::Play: playPhase(); break;
        case VersusPhase::RoundOver: roundOverPhase(); break;
        case VersusPhase::FadeOut: fadeOutPhase(); break;
        case VersusPhase::Leave: leavePhase(); break;
    }
    matchUnderway_ = matchUnderway_ || countSlots(PanelState::Ok) > 0;
    driveComputers();
    recordFrame();
    ++timer;
}

// The timer is set to 0 here and counted at the end of the frame, so a phase
// sees 1 in its first frame.
void VersusScene::enterPhase(VersusPhase next) {
    phase = static_cast<int>(next);
    timer = 0;
}

void VersusScene::setupPhase() {
    // Without usable rule tables the wells cannot work; back to the title.
    if (rulesError_) {
        enterPhase(VersusPhase::Leave);
        return;
    }
    renderer_->setScaling(true);
    const std::uint32_t randomBefore = random_->state();
    const std::uint32_t ticks = platform_->tickCount();
    random_->seed(ticks);
    recorder.start(randomBefore, ticks, input_->carriedIn());
    speedRow = 0;
    resetBoards();
    for (VersusPlayer& player : players) player.bind(renderer_, textures_, input_, this);
    applySpeedRow();
    background.setImage(texture(kBackgroundImage), kInstantFade);
    enterPhase(VersusPhase::FadeIn);
}

void VersusScene::fadeInPhase() {
    playMusic(MusicTrack::Versus, kFadeFrames);
    drawPanels();
    drawBlank(kFadeAlphaStep * timer);
    if (timer > kFadeFrames) enterPhase(VersusPhase::Join);
}

void VersusScene::fadeOutPhase() {
    playMusic(MusicTrack::None, kFadeFrames);
    background.draw(*renderer_);
    drawBlank(kBlackAlpha - kFadeAlphaStep * timer);
    if (timer > kFadeFrames) enterPhase(VersusPhase::Leave);
}

void VersusScene::leavePhase() {
    stopComputers();
    request(SceneId::Title);
}

void VersusScene::drawPanels() {
    background.draw(*renderer_);
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        renderer_->setOffset(kColumnWidth * slot, kColumnTop);
        players[slot].update(slot);
        drawComputerLabels(slot);
        renderer_->setOffset(0, 0);
    }
}

// blank.bmp keeps alpha / 255 of the picture beneath: the fades to and from black.
void VersusScene::drawBlank(int alpha) {
    renderer_->setSourceRect(0, 0, kWholeImage, kWholeImage);
    renderer_->draw(texture(IMG_BLANK), 0, 0, true, alpha, 255, 255, 255);
}

int VersusScene::countSlots(PanelState state) const {
    int count = 0;
    for (const VersusPlayer& player : players)
        if (player.panelState == state) ++count;
    return count;
}

int VersusScene::nextOpponent(int self, int start) const {
    for (int step = 1; step < kVersusSlots; ++step) {
        const int slot = (start + step) % kVersusSlots;
        if (slot != self && players[slot].panelState == PanelState::Playing) return slot;
    }
    return start;
}

}  // namespace morvane
