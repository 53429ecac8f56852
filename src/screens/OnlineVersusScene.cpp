#include "screens/OnlineVersusScene.h"

#include <algorithm>
#include <cstdio>

#include "board/RuleTables.h"
#include "core/TextFile.h"
#include "input/InputState.h"
#include "online/OnlineReplay.h"
#include "platform/Platform.h"
#include "replay/RulesHash.h"

namespace morvane {

namespace {

// After the match ends, this machine waits this long at most for the last
// frames to be confirmed before it keeps what it has and leaves.
constexpr std::uint32_t kConfirmLastFramesMs = 3000;
constexpr int kRollbackShownFrames = 60;

}  // namespace

OnlineVersusScene::OnlineVersusScene(OnlineAccess access, std::string dataFolder)
    : access_(std::move(access)), dataFolder_(std::move(dataFolder)) {
    // The kept name as the wheel can show it: letters it does not offer
    // become blanks.
    menu.name.fill(' ');
    for (std::size_t i = 0; i < menu.name.size() && i < access_.name.size(); ++i) {
        const char c = access_.name[i];
        if (kOnlineNameLetters.find(c) != std::string_view::npos) menu.name[i] = c;
    }
    auto rules = std::make_shared<RuleTables>();
    if (const std::optional<RuleError> error = rules->load(dataFolder_)) {
        rulesProblem_ = error->text();
    } else {
        rules_ = std::move(rules);
        rulesHash_ = hashRuleFiles(dataFolder_);
    }
}

OnlineVersusScene::~OnlineVersusScene() { leaveRoom(); }

void OnlineVersusScene::update() {
    switch (step) {
        case Step::Menu: updateMenu(); break;
        case Step::Meeting: updateMeeting(); break;
        case Step::Playing: updatePlaying(false); break;
        case Step::Finishing: updateFinishing(); break;
        case Step::Notice: updateNotice(); break;
        case Step::Watching: updateWatching(); break;
        case Step::Ratings: updateRatings(); break;
    }
    if (step == Step::Playing || step == Step::Finishing)
        drawMatch();
    else if (step == Step::Watching)
        drawWatching();
    else
        drawPage();
}

bool OnlineVersusScene::running() const {
    if (step != Step::Playing || !peer_ || !peer_->session()) return false;
    const VersusPhase phase = peer_->session()->shown().match.match.currentPhase();
    return phase == VersusPhase::Countdown || phase == VersusPhase::Play;
}

void OnlineVersusScene::heldByPause() {
    if (step == Step::Playing) updatePlaying(true);
}

void OnlineVersusScene::updateMenu() {
    playMusic(MusicTrack::Title, 0);
    const bool escape = (input_->commands(InputQuery::Pressed) & CMD_QUIT) != 0;
    const OnlineMenu::Answer answer = escape ? OnlineMenu::Answer{OnlineMenu::Choice::Back, SoundId::MenuBack}
                                             : menu.update(input_->query(0, InputQuery::Repeat), input_->typed());
    if (answer.sound) playSound(*answer.sound);
    switch (answer.choice) {
        case OnlineMenu::Choice::None: break;
        case OnlineMenu::Choice::Back: request(SceneId::Versus); break;
        case OnlineMenu::Choice::Host: startMeeting(Meeting::Host); break;
        case OnlineMenu::Choice::Join: startMeeting(Meeting::Join); break;
        case OnlineMenu::Choice::Quick: startMeeting(Meeting::Quick); break;
        case OnlineMenu::Choice::Watch: startWatching(menu.code); break;
        case OnlineMenu::Choice::WatchLive: startWatching(std::nullopt); break;
        case OnlineMenu::Choice::Ratings: startRatings(); break;
        case OnlineMenu::Choice::Name: keepName(); break;
    }
}

// The name is the player's as soon as it is entered; saving it is for the
// next start, and a failure is said, not hidden.
void OnlineVersusScene::keepName() {
    std::string name(menu.name.begin(), menu.name.end());
    name.erase(name.find_last_not_of(' ') + 1);
    access_.name = name;
    std::string error;
    if (access_.keepName && !access_.keepName(access_.name, error)) notice = "COULD NOT SAVE THE NAME: " + error;
}

// What every connection to the server needs: where it is, this game's
// version and rules, and who plays. Without a key a player still meets
// friends by code; a quick match needs one.
std::optional<OnlineSetup> OnlineVersusScene::setupFor(bool needsKey) {
    notice.clear();
    if (!rules_) {
        endWithNotice("The versus game cannot start: " + rulesProblem_);
        return std::nullopt;
    }
    const std::optional<NetAddress> server = parseNetAddress(access_.server, kDefaultServerPort);
    if (!server) {
        endWithNotice("The server address \"" + access_.server +
                      "\" is not HOST:PORT. Set it in setting.ini, [Online] Server=HOST:PORT.");
        return std::nullopt;
    }
    if (const std::optional<std::string> problem = addressProblem(*server)) {
        endWithNotice(*problem);
        return std::nullopt;
    }
    OnlineSetup setup{*server, access_.version, rulesHash_, 2};
    setup.name = access_.name;
    std::string error;
    const std::optional<PlayerId> player = access_.playerKey ? access_.playerKey(error) : std::nullopt;
    if (player) {
        setup.player = *player;
    } else if (needsKey) {
        endWithNotice("Quick match needs your player key, which could not be made: " + error);
        return std::nullopt;
    }
    return setup;
}

bool OnlineVersusScene::openNetwork() {
    std::string error;
    transport_ = access_.openTransport(error);
    if (!transport_) endWithNotice("No network: " + error);
    return transport_ != nullptr;
}

void OnlineVersusScene::startMeeting(Meeting how) {
    std::optional<OnlineSetup> setup = setupFor(how == Meeting::Quick);
    if (!setup || !openNetwork()) return;
    const std::shared_ptr<const RuleTables> rules = rules_;
    peer_ = std::make_unique<Peer>(*transport_, std::move(*setup), [rules](const MatchStart& start) {
        return OnlineVersus::start(rules, start.seats);
    });
    hosting_ = how == Meeting::Host;
    quick_ = how == Meeting::Quick;
    switch (how) {
        case Meeting::Host: peer_->createRoom(menu.seats, menu.playersHere); break;
        case Meeting::Join: peer_->joinRoom(menu.code, menu.playersHere); break;
        case Meeting::Quick: peer_->quickMatch(); break;
    }
    // Each match in the scene keeps its own replay.
    kept_ = false;
    recentRollback_ = 0;
    step = Step::Meeting;
}

void OnlineVersusScene::updateMeeting() {
    peer_->pump(platform_->tickCount());
    if (peer_->stage() == OnlineStage::Ended) return endWithNotice(peer_->problem());
    // Still connecting, a refusal that could pass on another try (no such
    // room, full) goes back to the page for the player to decide.
    if (peer_->stage() == OnlineStage::Connecting && peer_->refusal())
        return endWithNotice(refusalText(*peer_->refusal()));
    if ((input_->commands(InputQuery::Pressed) & CMD_QUIT) || (input_->query(0, InputQuery::Pressed) & BTN_B)) {
        playSound(SoundId::MenuBack);
        leaveRoom();
        step = Step::Menu;
        return;
    }
    // The host need not wait for a full room once someone came: computers
    // may take the other seats in the join.
    if (hosting_ && peer_->stage() == OnlineStage::InRoom && missingPlayers() > 0 &&
        peer_->seatsTaken() > peer_->localSeats() && (input_->query(0, InputQuery::Pressed) & BTN_A)) {
        playSound(SoundId::MenuConfirm);
        peer_->startEarly();
    }
    if (peer_->stage() == OnlineStage::Playing) {
        step = Step::Playing;
        updatePlaying(false);
    }
}

// This machine's players' buttons as they travel, in seat order.
std::vector<WireInput> OnlineVersusScene::ownInputs(bool idle) const {
    std::vector<WireInput> own(static_cast<std::size_t>(peer_->localSeats()));
    if (idle) return own;
    const FrameInput frame = input_->frameInput();
    // A quick match is the two players' alone: no computer joins in.
    const int buttons = quick_ ? kPlayButtons & ~(BTN_C | BTN_D) : kPlayButtons;
    for (std::size_t i = 0; i < own.size() && i < frame.players.size(); ++i)
        own[i] = {static_cast<std::uint8_t>(frame.players[i].held & buttons),
                  static_cast<std::uint8_t>(frame.players[i].pressed & buttons)};
    return own;
}

void OnlineVersusScene::updatePlaying(bool heldByPrompt) {
    peer_->pump(platform_->tickCount());
    if (peer_->stage() == OnlineStage::Ended) {
        if (peer_->desyncFrame()) keepDesyncReport();
        keepReplay();
        return endWithNotice(peer_->problem());
    }
    const std::vector<WireInput> own = ownInputs(heldByPrompt);
    const Peer::Frame frame = peer_->play(own);
    // The line shows the longest correction of about the last second.
    if (frame.resimulated > 0) {
        recentRollback_ = std::max(rollbackAge_ < kRollbackShownFrames ? recentRollback_ : 0, frame.resimulated);
        rollbackAge_ = 0;
    } else if (++rollbackAge_ >= kRollbackShownFrames) {
        recentRollback_ = 0;
    }
    if (frame.advanced) playCues(frame.cues);
    if (peer_->session()->shown().match.match.over()) {
        step = Step::Finishing;
        stepStartedMs_ = platform_->tickCount();
    }
}

void OnlineVersusScene::updateFinishing() {
    peer_->pump(platform_->tickCount());
    peer_->hold();
    const auto* session = peer_->session();
    const bool allConfirmed = session->confirmed() >= session->frame();
    if (!allConfirmed && peer_->stage() != OnlineStage::Ended &&
        platform_->tickCount() - stepStartedMs_ < kConfirmLastFramesMs)
        return;
    keepReplay();
    leaveRoom();
    step = Step::Menu;
}

void OnlineVersusScene::updateNotice() {
    const bool dismissed =
        (input_->commands(InputQuery::Pressed) & CMD_QUIT) || (input_->query(0, InputQuery::Pressed) & (BTN_A | BTN_B));
    if (!dismissed) return;
    playSound(SoundId::MenuBack);
    step = Step::Menu;
}

// The page shows the text; the connection, if any, is over.
void OnlineVersusScene::endWithNotice(const std::string& text) {
    notice = text;
    std::fprintf(stderr, "morvane: online: %s\n", text.c_str());
    leaveRoom();
    step = Step::Notice;
}

void OnlineVersusScene::keepProgress() {
    if (step != Step::Playing) return;
    keepReplay();
    endWithNotice("You left the match.");
}

// Leaving tells the server, which tells the others.
void OnlineVersusScene::leaveRoom() {
    if (peer_) {
        for (const RoomMember& member : peer_->members().members)
            if (member.firstSeat == peer_->firstSeat() && member.rating) rating_ = member.rating;
        peer_->leave();
    }
    if (watcher_) watcher_->leave();
    peer_.reset();
    watcher_.reset();
    transport_.reset();
}

// Kept as the last versus match, once: what every machine confirmed, corrected
// with all that arrived.
void OnlineVersusScene::keepReplay() {
    if (kept_ || !peer_ || !peer_->session() || !peer_->start()) return;
    peer_->pump(platform_->tickCount());
    peer_->hold();
    kept_ = keepOnlineReplay(*peer_->session(), peer_->start()->seed, dataFolder_);
}

// Beside the replays: what this machine knew when the match went out of
// step, to lay beside the other machines' reports.
void OnlineVersusScene::keepDesyncReport() const {
    const std::string path = dataFolder_ + "/desync.txt";
    if (replaceTextFile(path, peer_->desyncReport(), "desync report"))
        std::fprintf(stderr, "morvane: online: the desync report is in %s\n", path.c_str());
}

void OnlineVersusScene::playCues(const FrameCues& cues) {
    for (int k = 0; k < cues.musicCount(); ++k) playMusic(cues.musicAt(k).track, cues.musicAt(k).fadeFrames);
    for (int k = 0; k < cues.soundCount(); ++k) playSound(cues.soundAt(k).id, cues.soundAt(k).variant);
}

}  // namespace morvane
