// A spectator of an online match: it asks the server for a room (or for the
// match of the best players), then plays the match from its first frame with
// only the inputs the server's own run stepped. It never guesses, so it never
// rolls back; it runs a little behind the players, and sends nothing that
// could change their match. Like every machine online it believes no message
// before checking it: a server that breaks the protocol ends the watching
// with a sentence, never a crash.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "online/PeerLink.h"
#include "online/Referee.h"

namespace morvane {

enum class WatchStage { Connecting, Watching, Over, Failed };

template <RollbackMatch Match>
class MatchWatcher {
public:
    using MatchMaker = std::function<Match(const MatchStart&)>;
    // Nothing at all from the server this long while watching: it is gone.
    static constexpr std::uint64_t kSilentMs = 30'000;
    static constexpr std::int64_t kMaxWatchedFrames = 4LL * 60 * 60 * 60;

    // Connects at once; with no code the server picks the match.
    MatchWatcher(NetTransport& transport, OnlineSetup setup, MatchMaker makeMatch, std::optional<RoomCode> code)
        : transport_(transport), setup_(std::move(setup)), makeMatch_(std::move(makeMatch)), code_(code) {
        server_ = transport_.connect(setup_.server);
        if (server_ == kNoPeer) fail(unreachable());
    }

    // Handles what the network brought and steps every frame now known.
    void pump(std::uint64_t nowMs) {
        if (!sinceMs_) sinceMs_ = nowMs;
        for (int handled = 0; handled < 10'000 && stage_ < WatchStage::Over; ++handled) {
            std::optional<NetEvent> event = transport_.poll();
            if (!event) break;
            if (event->peer != server_) continue;
            if (event->kind == NetEvent::Kind::Connected) {
                send(Hello{kProtocolVersion, setup_.version, setup_.rulesHash, setup_.player, setup_.name});
                send(Watch{code_});
            } else if (event->kind == NetEvent::Kind::Disconnected) {
                fail(stage_ == WatchStage::Watching ? "The connection to the server was lost." : unreachable());
            } else {
                *sinceMs_ = nowMs;
                receive(event->data);
            }
        }
        const std::uint64_t limit = stage_ == WatchStage::Watching ? kSilentMs : setup_.timeouts.answerMs;
        if (stage_ < WatchStage::Over && nowMs - *sinceMs_ > limit)
            fail(stage_ == WatchStage::Watching ? "Nothing came from the server for 30 seconds."
                                                : "The server did not answer the request to watch.");
    }

    void leave() {
        if (stage_ >= WatchStage::Over) return;
        send(Leave{});
        transport_.disconnect(server_);
        stage_ = WatchStage::Over;
    }

    WatchStage stage() const { return stage_; }
    const std::string& problem() const { return problem_; }
    const std::optional<RoomCode>& roomCode() const { return code_; }
    const std::optional<MatchStart>& start() const { return start_; }
    // The match as far as every seat's inputs stand; none before the server
    // said which.
    const Referee<Match>* referee() const { return referee_ ? &*referee_ : nullptr; }
    // Every seat's input for a frame the run stood at, for the replay.
    WireInput inputAt(int seat, int frame) const { return inputs_[seat][static_cast<std::size_t>(frame)]; }

private:
    void receive(const std::vector<std::uint8_t>& data) {
        const std::optional<Message> message = decodeMessage(data);
        if (!message) return fail("The server sent a message that could not be read.");
        if (const auto* watching = std::get_if<Watching>(&*message)) return begin(*watching);
        if (const auto* refused = std::get_if<Refused>(&*message)) return fail(refusalText(refused->reason));
        if (std::holds_alternative<Leave>(*message)) {
            stage_ = WatchStage::Over;
            return;
        }
        if (std::holds_alternative<Pong>(*message)) return;
        if (stage_ != WatchStage::Watching) return doesNotFit("a message of a match before the match");
        if (const auto* inputs = std::get_if<Inputs>(&*message)) return take(*inputs);
        if (const auto* left = std::get_if<SeatLeft>(&*message)) return toComputer(*left);
        if (const auto* back = std::get_if<SeatBack>(&*message)) return toPlayer(*back);
        if (std::holds_alternative<RoomMembers>(*message)) return;
        doesNotFit("a kind a spectator is never sent");
    }

    void begin(const Watching& watching) {
        if (stage_ != WatchStage::Connecting) return doesNotFit("a second match to watch");
        if (code_ && *code_ != watching.code) return doesNotFit("a room other than the one asked for");
        code_ = watching.code;
        start_ = watching.start;
        referee_.emplace(makeMatch_(watching.start), watching.start);
        for (int seat = 0; seat < watching.start.seats; ++seat) {
            for (const ComputerTurn& turn : watching.turns[seat]) {
                referee_->seatToComputer(seat, turn.from);
                if (turn.until) referee_->seatToPlayer(seat, *turn.until);
            }
        }
        stage_ = WatchStage::Watching;
    }

    // Every seat's frames come in order, each once: the server sends only
    // what its own run stepped.
    void take(const Inputs& inputs) {
        if (inputs.seat >= start_->seats) return doesNotFit("inputs for a seat the match does not have");
        int& known = known_[inputs.seat];
        if (static_cast<std::int64_t>(inputs.firstFrame) != known) return doesNotFit("inputs out of order");
        // A replay holds four hours at most; the match is watched no longer.
        if (known + static_cast<std::int64_t>(inputs.inputs.size()) > kMaxWatchedFrames)
            return fail("The match ran longer than a replay may hold; watching stopped.");
        for (const WireInput& input : inputs.inputs) referee_->addInput(inputs.seat, known++, input);
        inputs_[inputs.seat].insert(inputs_[inputs.seat].end(), inputs.inputs.begin(), inputs.inputs.end());
        referee_->stepKnown();
    }

    // The server hands a seat over only from a frame no seat's inputs
    // reached yet.
    void toComputer(const SeatLeft& left) {
        if (left.seat >= start_->seats || static_cast<std::int64_t>(left.fromFrame) < known_[left.seat])
            return doesNotFit("a seat left before frames it had played");
        referee_->seatToComputer(left.seat, static_cast<int>(left.fromFrame));
    }

    void toPlayer(const SeatBack& back) {
        if (back.seat >= start_->seats || static_cast<std::int64_t>(back.atFrame) < known_[back.seat])
            return doesNotFit("a seat back before frames it had played");
        referee_->seatToPlayer(back.seat, static_cast<int>(back.atFrame));
    }

    void doesNotFit(const std::string& what) {
        fail("The server sent " + what + "; watching stopped.");
        transport_.disconnect(server_);
    }

    void fail(std::string problem) {
        if (stage_ >= WatchStage::Over) return;
        problem_ = std::move(problem);
        stage_ = WatchStage::Failed;
    }

    std::string unreachable() const {
        return "Cannot reach the server at " + setup_.server.host + ":" + std::to_string(setup_.server.port) + ".";
    }

    void send(const Message& message) { transport_.send(server_, NetChannel::Control, encodeMessage(message)); }

    NetTransport& transport_;
    OnlineSetup setup_;
    MatchMaker makeMatch_;
    std::optional<RoomCode> code_;
    PeerId server_ = kNoPeer;
    WatchStage stage_ = WatchStage::Connecting;
    std::string problem_;
    std::optional<MatchStart> start_;
    std::optional<Referee<Match>> referee_;
    std::array<int, kMaxSeats> known_{};  // per seat: the inputs received, from frame 0
    std::array<std::vector<WireInput>, kMaxSeats> inputs_{};
    std::optional<std::uint64_t> sinceMs_;  // when the server was last heard
};

}  // namespace morvane
