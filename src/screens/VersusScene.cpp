// The versus scene's frame: the match steps on the frame's input, then its
// sounds play, the frame is recorded and the match is drawn.
#include "screens/VersusScene.h"

#include <cstdio>
#include <memory>

#include "graphics/SpriteRenderer.h"
#include "input/InputState.h"
#include "platform/Platform.h"
#include "versusview/VersusView.h"

namespace morvane {

VersusScene::VersusScene(const std::string& dataFolder, bool onlineOffered)
    : dataFolder_(dataFolder), onlineOffered_(onlineOffered) {
    auto rules = std::make_shared<RuleTables>();
    rulesError_ = rules->load(dataFolder);
    if (rulesError_) std::fprintf(stderr, "morvane: versus game unavailable: %s\n", rulesError_->text().c_str());
    if (!rulesError_) match_ = VersusMatch(std::move(rules));
}

void VersusScene::update() {
    FrameInput input = input_->frameInput();
    input.ticks = platform_->tickCount();
    if (match_.currentPhase() == VersusPhase::Setup) startMatch(input.ticks);
    if (goesOnline(input)) {
        playSound(SoundId::MenuConfirm);
        request(SceneId::Online);
    }
    const FrameCues cues = match_.step(input, workspace_);
    *random_ = match_.generator();
    phase = static_cast<int>(match_.currentPhase());
    timer = match_.timer;
    play(cues);
    matchUnderway_ = matchUnderway_ || match_.countSlots(PanelState::Ok) > 0;
    recordFrame();
    if (match_.over()) request(SceneId::Title);
    draw();
}

// The match takes the game's generator and seeds it from the frame's ticks;
// the recording starts from the generator as it was before.
void VersusScene::startMatch(std::uint32_t ticks) {
    if (!rulesError_) recorder.start(random_->state(), ticks, input_->carriedIn());
    match_.begin(*random_, input_->carriedIn().frameCount);
}

// Only while nobody has confirmed: leaving then throws nothing away.
bool VersusScene::goesOnline(const FrameInput& input) const {
    if (!onlineOffered_ || match_.currentPhase() != VersusPhase::Join || match_.countSlots(PanelState::Ok) > 0)
        return false;
    for (const PlayerInput& player : input.players)
        if (player.pressed & BTN_B) return true;
    return false;
}

void VersusScene::heldByPause() {
    recorder.captureHeld(input_->lastRaw());
    match_.holdFrame();
}

void VersusScene::play(const FrameCues& cues) {
    for (int k = 0; k < cues.musicCount(); ++k) playMusic(cues.musicAt(k).track, cues.musicAt(k).fadeFrames);
    for (int k = 0; k < cues.soundCount(); ++k) playSound(cues.soundAt(k).id, cues.soundAt(k).variant);
}

void VersusScene::draw() {
    std::string hint;
    if (match_.shownPhase() == VersusPhase::Join)
        hint = computerJoinHint(buttonName(BTN_C), buttonName(BTN_D), match_.nextComputerStrength());
    if (match_.shownPhase() == VersusPhase::Join && onlineOffered_ && match_.countSlots(PanelState::Ok) == 0)
        hint.append(" ").append(buttonName(BTN_B)).append(":ONLINE");
    const auto name = [this](int button) { return buttonName(button); };
    drawVersusMatch(match_, {*renderer_, textures_},
                    {hint, buttonName(BTN_A) + ":READY ESC:QUIT",
                     versusPlayHint(name, platform_->keyName(Key::Pause) + ":PAUSE ESC:QUIT")});
}

}  // namespace morvane
