// The online page's spectator: a match someone else plays, chosen by its
// room's code or by the server (the best players' running match), drawn as
// the server's own run of it stands, a little behind the players, and kept
// as the last versus replay when the watching ends.
#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "online/OnlineReplay.h"
#include "platform/Platform.h"
#include "screens/MenuPage.h"
#include "screens/OnlineVersusScene.h"
#include "versusview/VersusView.h"

namespace morvane {

void OnlineVersusScene::startWatching(std::optional<RoomCode> code) {
    std::optional<OnlineSetup> setup = setupFor(false);
    if (!setup || !openNetwork()) return;
    const std::shared_ptr<const RuleTables> rules = rules_;
    watcher_ = std::make_unique<Watcher>(
        *transport_, std::move(*setup),
        [rules](const MatchStart& start) { return OnlineVersus::start(rules, start.seats); }, code);
    step = Step::Watching;
}

void OnlineVersusScene::updateWatching() {
    watcher_->pump(platform_->tickCount());
    if (watcher_->stage() == WatchStage::Failed) {
        keepWatchedReplay(*watcher_, dataFolder_);
        return endWithNotice(watcher_->problem());
    }
    if (watcher_->stage() == WatchStage::Over) {
        keepWatchedReplay(*watcher_, dataFolder_);
        return endWithNotice("The match you watched is over.");
    }
    if ((input_->commands(InputQuery::Pressed) & CMD_QUIT) || (input_->query(0, InputQuery::Pressed) & BTN_B)) {
        playSound(SoundId::MenuBack);
        keepWatchedReplay(*watcher_, dataFolder_);
        leaveRoom();
        step = Step::Menu;
    }
}

void OnlineVersusScene::drawWatching() const {
    const Referee<OnlineVersus>* run = watcher_ ? watcher_->referee() : nullptr;
    if (run == nullptr) {
        drawMenuPage(*renderer_, textures_, "ONLINE", IMG_BG00 + 3);
        drawText(kMenuLabelX, kMenuPageRowsY, renderer_, texture(IMG_WHITEFONT), "FINDING THE MATCH...");
        return;
    }
    drawVersusMatch(run->match().match, {*renderer_, textures_}, {"", "ESC:STOP WATCHING", "ESC:STOP WATCHING"});
    const RoomCode& code = *watcher_->roomCode();
    drawText(2, 1, renderer_, texture(IMG_FONT_GRAY), "WATCHING ROOM %.*s", static_cast<int>(code.size()), code.data());
}

}  // namespace morvane
