// Versus over the internet: the online page (host a room, join one by its
// code, or a quick match against a stranger of one's strength), the wait in
// the room, which shows who came, until every seat is taken, then the versus
// match itself, played through a rollback session with the others, round
// after round while everyone confirms, and at its end the replay kept as a
// match played here would be. From the same page a match can be watched,
// and the best players' table read.
//
// The match cannot stand still for one machine: the pause does not open, and
// the quit prompt leaves the match running underneath (this machine's
// players press nothing meanwhile). Leaving tells the others, whose machines
// then hand the seat to a computer. Without the window's focus the game goes
// on stepping, for the same reason.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "online/MatchWatcher.h"
#include "online/OnlineAccess.h"
#include "online/OnlinePeer.h"
#include "online/OnlineVersus.h"
#include "scene/Scene.h"
#include "screens/OnlineMenu.h"

namespace morvane {

struct RuleTables;

enum class OnlineStage;

class OnlineVersusScene : public Scene {
public:
    enum class Step {
        Menu,       // the online page
        Meeting,    // connecting, then in the room until it is full
        Playing,    // the match
        Finishing,  // the match is over: the last frames confirmed, then kept
        Notice,     // what went wrong, until a key or a few seconds pass
        Watching,   // someone else's match, as the server's run stepped it
        Ratings,    // the player's rating and the best players' table
    };

    OnlineVersusScene(OnlineAccess access, std::string dataFolder);
    ~OnlineVersusScene() override;

    void update() override;
    // The quit prompt holds the scene: the match plays on without this
    // machine's buttons.
    void heldByPause() override;
    // From the count-down on, as a match on one screen: Enter and Space
    // are no confirm keys then (there is no pause to open online).
    bool running() const override;
    bool guardsProgress() const override { return step == Step::Playing; }
    void keepProgress() override;
    bool escapeGoesBack() const override { return step != Step::Playing; }
    bool cannotStandStill() const override { return step != Step::Menu && step != Step::Notice; }

    Step step = Step::Menu;
    OnlineMenu menu;
    std::string notice;  // shown on the page: why the last try ended

    using Peer = OnlinePeer<OnlineVersus>;
    using Watcher = MatchWatcher<OnlineVersus>;
    const Peer* peer() const { return peer_.get(); }
    const Watcher* watcher() const { return watcher_.get(); }
    int ratingsScroll = 0;  // the first row of the table shown

private:
    enum class Meeting { Host, Join, Quick };

    void updateMenu();
    void keepName();
    std::optional<OnlineSetup> setupFor(bool needsKey);
    bool openNetwork();
    void startMeeting(Meeting how);
    void startWatching(std::optional<RoomCode> code);
    void updateWatching();
    void startRatings();
    void updateRatings();
    void updateMeeting();
    void updatePlaying(bool heldByPrompt);
    void updateFinishing();
    void updateNotice();
    void endWithNotice(const std::string& text);
    void leaveRoom();
    void keepReplay();
    void keepDesyncReport() const;
    std::vector<WireInput> ownInputs(bool idle) const;
    void playCues(const FrameCues& cues);

    void drawPage() const;
    void drawMenu() const;
    void drawMeeting() const;
    void drawMembers() const;
    void drawWatching() const;
    void drawRatings() const;
    std::string ownRating() const;
    void drawNotice() const;
    void drawMatch() const;
    void drawWaiting() const;
    void drawBand(const std::string& headline, const std::string& detail) const;
    void drawOwnSeats() const;
    void drawLeavers() const;
    int missingPlayers() const;
    void drawStatusLine() const;

    OnlineAccess access_;
    std::string dataFolder_;
    std::shared_ptr<const RuleTables> rules_;
    std::string rulesProblem_;
    std::uint64_t rulesHash_ = 0;
    std::unique_ptr<NetTransport> transport_;
    std::unique_ptr<Peer> peer_;
    std::unique_ptr<Watcher> watcher_;
    std::optional<ShownRating> rating_;  // the player's own, as the server last said
    bool hosting_ = false;
    bool quick_ = false;  // the match is a quick match's, rated
    bool kept_ = false;
    std::uint32_t stepStartedMs_ = 0;
    int recentRollback_ = 0;  // frames: the longest recent correction
    int rollbackAge_ = 0;     // frames since a correction
};

}  // namespace morvane
