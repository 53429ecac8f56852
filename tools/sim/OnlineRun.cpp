#include "OnlineRun.h"

#include "SimOnlineSetup.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "HeadlessRun.h"
#include "bot/BotPilot.h"
#include "bot/BotWorkspace.h"
#include "online/OnlinePeer.h"
#include "online/OnlineReplay.h"
#include "online/OnlineVersus.h"
#include "platform/EnetTransport.h"
#include "platform/ImpairedTransport.h"
#include "replay/RulesHash.h"

namespace morvane {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16667);
// After the last frame is confirmed here, this machine goes on sending its
// inputs a while, so that the others can confirm it too.
constexpr auto kLinger = std::chrono::milliseconds(1500);
constexpr auto kGiveUp = std::chrono::seconds(20);  // waiting for the others to confirm the last frame
constexpr int kJoinPressEvery = 20;                 // frames: a computer seat taps A in the join this often
constexpr int kMostExtraFrames = 60 * 60 * 2;       // a quick match's last round may run two minutes past the end
// A room that is not there yet is asked for again after half a second, then
// after twice as long each time up to ten seconds: the server counts each
// ask as a guess (six a minute), and this pace never passes its limit.
constexpr long kFirstAskAgain = 30;  // frames
constexpr long kLongestAskAgain = 600;

std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

std::optional<RoomCode> codeOf(const std::string& text) {
    if (text.size() != kRoomCodeLength) return std::nullopt;
    RoomCode code{};
    for (std::size_t i = 0; i < kRoomCodeLength; ++i) code[i] = static_cast<char>(std::toupper(text[i]));
    return validRoomCode(code) ? std::optional(code) : std::nullopt;
}

// The keyboard's play buttons as a key script holds them, frame by frame:
// what is held, and what went down within the frame.
class ScriptedButtons {
public:
    explicit ScriptedButtons(KeyScript script) : script_(std::move(script)) {}

    WireInput at(int frame) {
        int downs = 0;
        for (; next_ < script_.events.size() && script_.events[next_].frame <= frame; ++next_) {
            const KeyEvent& event = script_.events[next_];
            if (event.pad >= 0 || event.focus) continue;
            const int bits = keyAction(event.key).bits & kPlayButtons;
            if (event.down) {
                downs |= bits & ~held_;
                held_ |= bits;
            } else {
                held_ &= ~bits;
            }
        }
        return {static_cast<std::uint8_t>(held_ | downs), static_cast<std::uint8_t>(downs)};
    }

private:
    KeyScript script_;
    std::size_t next_ = 0;
    int held_ = 0;
};

// A computer at this machine's seat: it reads the well as this machine shows
// it and presses like a player, so its buttons travel like anyone's.
class SeatPilot {
public:
    explicit SeatPilot(BotStrength strength, int seat) : pilot_(strength, static_cast<std::uint32_t>(seat + 1)) {}

    WireInput next(const VersusMatch& match, int seat, int frame) {
        const VersusPlayer& player = match.players[seat];
        int buttons = 0;
        if (player.panelState == PanelState::Playing)
            buttons = pilot_.nextButtons(player.board, workspace_.plannerFor(pilot_.strength()));
        else if (player.panelState == PanelState::Ready && frame % kJoinPressEvery == 0)
            buttons = BTN_A;
        return {static_cast<std::uint8_t>(buttons), 0};
    }

private:
    BotPilot pilot_;
    BotWorkspace workspace_;
};

}  // namespace

int runOnline(const SimOptions& options, const GameFolders& folders) {
    const std::optional<NetAddress> server = parseNetAddress(options.online, 7788);
    const std::optional<RoomCode> code = options.quick ? std::optional(RoomCode{}) : codeOf(options.room);
    std::optional<NetImpairment> impairment;
    if (!options.impair.empty()) impairment = parseNetImpairment(options.impair);
    std::optional<BotStrength> strength;
    if (!options.bot.empty()) strength = parseStrength(options.bot);
    if (!server || !code || (!options.impair.empty() && !impairment) || (!options.bot.empty() && !strength) ||
        (options.bot.empty() == options.keysFile.empty())) {
        std::fprintf(stderr,
                     "morvane-sim: --online needs a server HOST:PORT, a room code of %zu letters (%s) or --quick, "
                     "--keys FILE or --bot STRENGTH, and --impair DELAY:JITTER:LOSS if any\n",
                     kRoomCodeLength, std::string(kRoomCodeLetters).c_str());
        return 2;
    }
    if (const std::optional<std::string> problem = addressProblem(*server)) {
        std::fprintf(stderr, "morvane-sim: %s\n", problem->c_str());
        return 2;
    }
    auto rules = std::make_shared<RuleTables>();
    if (const std::optional<RuleError> error = rules->load(folders.records)) {
        std::fprintf(stderr, "morvane-sim: %s\n", error->text().c_str());
        return 2;
    }
    std::optional<ScriptedButtons> keys;
    if (!options.keysFile.empty()) {
        std::optional<KeyScript> script = loadKeyScript(options.keysFile);
        if (!script) return 2;
        keys.emplace(std::move(*script));
    }
    std::string error;
    std::unique_ptr<EnetTransport> udp = EnetTransport::client(kClientConnections, error);
    if (!udp) {
        std::fprintf(stderr, "morvane-sim: %s\n", error.c_str());
        return 1;
    }
    std::optional<ImpairedTransport> impaired;
    if (impairment) impaired.emplace(*udp, *impairment, nowMs(), nowMs);
    NetTransport& transport = impaired ? static_cast<NetTransport&>(*impaired) : *udp;

    const std::shared_ptr<const RuleTables> shared = rules;
    std::optional<OnlineSetup> setup = simOnlineSetup(options, folders, *server);
    if (!setup) return 2;
    OnlinePeer<OnlineVersus> peer(transport, std::move(*setup), [shared](const MatchStart& start) {
        return OnlineVersus::start(shared, start.seats);
    });
    if (options.quick)
        peer.quickMatch();
    else if (options.createSeats > 0)
        peer.createRoom(options.createSeats, 1, code);
    else
        peer.joinRoom(*code, 1);

    std::optional<SeatPilot> pilot;
    std::optional<Clock::time_point> playingSince;
    std::uint64_t sentBefore = 0;
    const Clock::time_point meetBy = Clock::now() + std::chrono::seconds(options.waitSeconds);
    std::optional<Clock::time_point> confirmedAt;
    std::optional<Clock::time_point> lastFrameAt;
    Clock::time_point nextFrame = Clock::now();
    const int frames = options.frames;
    long askAgainAfter = kFirstAskAgain;
    long askAgainAt = -1;
    for (long tick = 0; tick < 60L * (3600 + options.waitSeconds); ++tick) {
        peer.pump(nowMs());
        if (peer.stage() == OnlineStage::Ended) break;
        if (peer.stage() != OnlineStage::Playing) {
            // The room may not be open yet when a seat asks to join it: ask again.
            const bool notThereYet = peer.stage() == OnlineStage::Connecting && peer.refusal() == Refusal::NoSuchRoom &&
                                     options.createSeats == 0 && !options.quick;
            if (notThereYet && askAgainAt < 0) askAgainAt = tick + askAgainAfter;
            if (notThereYet && tick >= askAgainAt) {
                peer.joinRoom(*code, 1);
                askAgainAfter = std::min(askAgainAfter * 2, kLongestAskAgain);
                askAgainAt = -1;
            }
            if (Clock::now() > meetBy) {
                std::string where = "the quick match";
                if (!options.quick) where = "room " + options.room;
                std::fprintf(stderr, "morvane-sim: nobody came to %s in %d seconds\n", where.c_str(),
                             options.waitSeconds);
                return 1;
            }
        } else {
            const auto& session = *peer.session();
            const int seat = peer.firstSeat();
            if (!playingSince) {
                playingSince = Clock::now();
                sentBefore = udp->bytesSent();
            }
            if (!pilot && strength) pilot.emplace(*strength, seat);
            // A quick match is left between rounds: leaving in one loses it.
            const bool finishingRound =
                options.quick && session.shown().match.roundUnderWay() && session.frame() < frames + kMostExtraFrames;
            if (session.frame() < frames || finishingRound) {
                const int frame = session.frame() + session.inputDelay();
                const WireInput own = keys ? keys->at(frame) : pilot->next(session.shown().match.match, seat, frame);
                peer.play(std::span(&own, 1));
            } else {
                peer.hold();
                if (!lastFrameAt) lastFrameAt = Clock::now();
                if (!confirmedAt && session.confirmed() >= session.frame()) confirmedAt = Clock::now();
                if (confirmedAt && Clock::now() > *confirmedAt + kLinger) break;
                if (Clock::now() > *lastFrameAt + kGiveUp) break;
            }
        }
        nextFrame += kFrame;
        std::this_thread::sleep_until(nextFrame);
    }
    const auto* session = peer.session();
    if (peer.stage() == OnlineStage::Ended || session == nullptr || session->frame() < frames ||
        session->confirmed() < frames) {
        std::fprintf(stderr, "morvane-sim: %s\n",
                     peer.problem().empty() ? "the match did not reach its last frame" : peer.problem().c_str());
        if (peer.desyncFrame()) std::fprintf(stderr, "%s", peer.desyncReport().c_str());
        return 1;
    }
    std::printf("online: frames %d rollbacks %d longest %d checksum %016llx\n", session->frame(), peer.rollbacks(),
                peer.longestRollback(), static_cast<unsigned long long>(session->shown().match.checksum()));
    // Kept as the game keeps a versus match played here.
    const bool kept = keepOnlineReplay(*session, peer.start()->seed, folders.records);
    // Beside the one line the others print alike, what this seat cost the line.
    const double seconds = std::chrono::duration<double>(Clock::now() - *playingSince).count();
    std::fprintf(stderr, "online: sent %.0f bytes per second (UDP payload, ENet's headers included)\n",
                 static_cast<double>(udp->bytesSent() - sentBefore) / seconds);
    peer.leave();
    for (int flush = 0; flush < 50; ++flush) {
        transport.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return kept ? 0 : 1;
}

}  // namespace morvane
