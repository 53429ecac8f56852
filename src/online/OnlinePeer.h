// One machine in an online match: it meets the others through the server,
// plays its own seats, sends their inputs every frame (repeating those the
// others have not confirmed, so a lost packet costs nothing), feeds what
// arrives into the rollback session, keeps pace with the others, and
// compares checksums once a second. A checksum that differs ends the match
// for this machine with the frame it happened at; the others find the same.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "net/Messages.h"
#include "online/RollbackSession.h"
#include "platform/NetTransport.h"

namespace morvane {

struct OnlineSetup {
    NetAddress server;
    std::string version;
    std::uint64_t rulesHash = 0;
    int inputDelay = 2;  // frames
};

enum class OnlineStage { Connecting, InRoom, Playing, Ended };

template <RollbackMatch Match>
class OnlinePeer {
public:
    using Session = RollbackSession<Match>;
    using MatchMaker = std::function<Match(const MatchStart&)>;

    // Connects at once; createRoom or joinRoom says what to do there.
    OnlinePeer(NetTransport& transport, OnlineSetup setup, MatchMaker makeMatch)
        : transport_(transport), setup_(std::move(setup)), makeMatch_(std::move(makeMatch)) {
        server_ = transport_.connect(setup_.server);
        if (server_ == kNoPeer) end(unreachable());
    }

    // With a code, the room gets that one (agreed with the others beforehand).
    void createRoom(int seats, int localSeats, std::optional<RoomCode> code = std::nullopt) {
        ask(CreateRoom{static_cast<std::uint8_t>(seats), static_cast<std::uint8_t>(localSeats), code});
    }
    void joinRoom(const RoomCode& code, int localSeats) { ask(JoinRoom{code, static_cast<std::uint8_t>(localSeats)}); }

    // Handles what the network brought; call once per frame, before play.
    void pump(std::uint64_t nowMs) {
        nowMs_ = nowMs;
        for (int handled = 0; handled < 10000 && stage_ != OnlineStage::Ended; ++handled) {
            std::optional<NetEvent> event = transport_.poll();
            if (!event) break;
            if (event->peer != server_) continue;
            switch (event->kind) {
                case NetEvent::Kind::Connected: greet(); break;
                case NetEvent::Kind::Disconnected:
                    end(greeted_ ? "The connection to the server was lost." : unreachable());
                    break;
                case NetEvent::Kind::Received: receive(event->data); break;
            }
        }
        if (stage_ == OnlineStage::Playing && nowMs_ >= nextPingMs_) {
            send(NetChannel::Control, Ping{static_cast<std::uint32_t>(nowMs_)});
            nextPingMs_ = nowMs_ + kPingEveryMs;
        }
    }

    struct Frame {
        bool advanced = false;
        int resimulated = 0;
        FrameCues cues;
    };

    // One frame of play with this machine's seats' buttons, in seat order.
    Frame play(std::span<const WireInput> own) {
        Frame frame;
        if (stage_ != OnlineStage::Playing) return frame;
        const bool onPace = keepingPace();
        if (onPace) {
            for (int i = 0; i < localSeats_ && i < static_cast<int>(own.size()); ++i)
                session_->addLocalInput(firstSeat_ + i, own[i]);
        }
        sendInputs();
        const typename Session::Advance advance = onPace ? session_->advance() : typename Session::Advance{};
        frame.advanced = advance.advanced;
        frame.resimulated = advance.resimulated;
        frame.cues = advance.cues;
        rollbacks_ += advance.resimulated > 0 ? 1 : 0;
        longest_ = std::max(longest_, advance.resimulated);
        exchangeChecksums();
        return frame;
    }

    // A frame in which this machine does not play on (its match is over,
    // or it waits on a menu): it still tells the others what it holds and
    // corrects what it guessed.
    void hold() {
        if (stage_ != OnlineStage::Playing) return;
        sendInputs();
        session_->correct();
        exchangeChecksums();
    }

    // Leaves with a goodbye the others are told of.
    void leave() {
        if (stage_ == OnlineStage::Ended) return;
        send(NetChannel::Control, Leave{});
        transport_.disconnect(server_);
        end("You left the match.");
    }

    OnlineStage stage() const { return stage_; }
    const std::string& problem() const { return problem_; }
    const std::optional<RoomCode>& roomCode() const { return code_; }
    const Session* session() const { return session_.get(); }
    // The deal the match started from.
    const std::optional<MatchStart>& start() const { return start_; }
    int firstSeat() const { return firstSeat_; }
    int localSeats() const { return localSeats_; }
    int seats() const { return seats_; }
    int rollbacks() const { return rollbacks_; }
    int longestRollback() const { return longest_; }
    int pingMs() const { return pingMs_; }
    // The server's last refusal; while still connecting, one that may pass
    // (no such room yet, full, taken): createRoom or joinRoom may ask again.
    const std::optional<Refusal>& refusal() const { return refusal_; }
    // A desync's frame, once one was found.
    std::optional<int> desyncFrame() const { return desyncFrame_; }

    // What this machine knew when the match went out of step: every seat's
    // inputs as runs, its checksums, and the state's fields where the match
    // can list them. Each machine writes its own; side by side they show
    // where the two went apart.
    std::string desyncReport() const {
        std::ostringstream report;
        report << "desync at frame " << desyncFrame_.value_or(-1) << ", seats " << seats_
               << ", this machine plays from seat " << firstSeat_ << '\n';
        if (!session_) return report.str();
        for (int frames = kChecksumEvery; frames <= session_->lastChecksummed(); frames += kChecksumEvery)
            if (const std::optional<std::uint64_t> sum = session_->checksumAfter(frames))
                report << "checksum after " << frames << ": " << *sum << '\n';
        const int end = session_->frame();
        for (int seat = 0; seat < seats_; ++seat) {
            report << "seat " << seat << " inputs (frame:held/taps x count):";
            int start = 0;
            for (int frame = 1; frame <= end; ++frame) {
                const WireInput run = session_->inputAt(seat, start);
                if (frame < end && session_->inputAt(seat, frame) == run) continue;
                report << ' ' << start << ':' << int{run.held} << '/' << int{run.taps} << 'x' << frame - start;
                start = frame;
            }
            report << '\n';
        }
        if constexpr (requires(const Match& m) { m.describe(); }) report << session_->shown().match.describe();
        return report.str();
    }

private:
    static constexpr std::uint64_t kPingEveryMs = 1000;
    static constexpr int kFrameMs = 1000 / 60;

    // Asked before the connection stands, the request waits for the greeting.
    void ask(const std::variant<CreateRoom, JoinRoom>& request) {
        request_ = request;
        if (greeted_) std::visit([this](const auto& r) { send(NetChannel::Control, r); }, request);
    }

    void greet() {
        send(NetChannel::Control, Hello{kProtocolVersion, setup_.version, setup_.rulesHash});
        greeted_ = true;
        if (request_) std::visit([this](const auto& request) { send(NetChannel::Control, request); }, *request_);
    }

    void receive(const std::vector<std::uint8_t>& data) {
        const std::optional<Message> message = decodeMessage(data);
        if (!message) return;
        if (const auto* joined = std::get_if<RoomJoined>(&*message)) {
            code_ = joined->code;
            seats_ = joined->seats;
            firstSeat_ = joined->firstSeat;
            localSeats_ = joined->localSeats;
            refusal_.reset();
            stage_ = OnlineStage::InRoom;
        } else if (const auto* refused = std::get_if<Refused>(&*message)) {
            refuse(refused->reason);
        } else if (const auto* start = std::get_if<MatchStart>(&*message)) {
            startMatch(*start);
        } else if (const auto* inputs = std::get_if<Inputs>(&*message)) {
            takeInputs(*inputs);
        } else if (const auto* left = std::get_if<SeatLeft>(&*message)) {
            if (session_) session_->seatLeaves(left->seat, static_cast<int>(left->fromFrame));
            acks_[left->seat].reset();
        } else if (const auto* checksum = std::get_if<Checksum>(&*message)) {
            remoteChecksums_.push_back({static_cast<int>(checksum->frame), checksum->value});
            if (remoteChecksums_.size() > kKeptChecksums) remoteChecksums_.erase(remoteChecksums_.begin());
        } else if (const auto* pong = std::get_if<Pong>(&*message)) {
            pingMs_ = static_cast<int>(static_cast<std::uint32_t>(nowMs_) - pong->timeMs);
        }
    }

    void startMatch(const MatchStart& start) {
        if (session_ || stage_ != OnlineStage::InRoom) return;
        seats_ = start.seats;
        unsigned local = 0;
        for (int i = 0; i < localSeats_; ++i) local |= 1u << (firstSeat_ + i);
        start_ = start;
        session_ = std::make_unique<Session>(makeMatch_(start), seats_, local, setup_.inputDelay, start.seed);
        for (int seat = 0; seat < seats_; ++seat)
            if (!session_->isLocal(seat)) acks_[seat] = 0;
        stage_ = OnlineStage::Playing;
    }

    void takeInputs(const Inputs& inputs) {
        if (!session_) return;
        for (std::size_t i = 0; i < inputs.inputs.size(); ++i)
            session_->addRemoteInput(inputs.seat, static_cast<int>(inputs.firstFrame + i), inputs.inputs[i]);
        if (!acks_[inputs.seat]) return;  // the seat's player left; the server hands on what was missed
        acks_[inputs.seat] = std::max(*acks_[inputs.seat], static_cast<int>(inputs.ackFrame));
        const int latest = static_cast<int>(inputs.firstFrame + inputs.inputs.size()) - 1;
        latest_[inputs.seat] = std::max(latest_[inputs.seat], latest);
    }

    // Each own seat's inputs from the oldest frame a remote machine has not
    // confirmed, the newest kMaxInputFrames at most.
    void sendInputs() {
        int from = session_->frame() + session_->inputDelay();
        for (const std::optional<int>& ack : acks_)
            if (ack) from = std::min(from, *ack);
        const int end = session_->frame() + session_->inputDelay() + 1;
        from = std::max(from, end - kMaxInputFrames);
        const auto confirmed = static_cast<std::uint32_t>(session_->confirmed());
        for (int i = 0; i < localSeats_; ++i) {
            const int seat = firstSeat_ + i;
            std::vector<WireInput> run = session_->knownInputs(seat, from, end - from);
            if (run.empty()) continue;
            send(NetChannel::Inputs,
                 Inputs{static_cast<std::uint8_t>(seat), confirmed, static_cast<std::uint32_t>(from), std::move(run)});
        }
    }

    // A machine far ahead of the slowest other waits a frame now and then,
    // so that it does not keep guessing (and correcting) their inputs. An
    // input seen now was sent about a round trip to the server ago.
    bool keepingPace() {
        int slowest = session_->frame() + session_->inputDelay();
        for (int seat = 0; seat < seats_; ++seat)
            if (acks_[seat]) slowest = std::min(slowest, latest_[seat]);
        const int roundTripFrames = transport_.roundTripMs(server_) / kFrameMs;
        const int advantage = session_->frame() + session_->inputDelay() - slowest - roundTripFrames;
        if (++framesSinceWait_ < kFramesBetweenWaits || advantage <= kAllowedAdvantage) return true;
        framesSinceWait_ = 0;
        return false;
    }

    void exchangeChecksums() {
        const int frames = session_->lastChecksummed();
        if (frames > sentChecksum_) {
            sentChecksum_ = frames;
            send(NetChannel::Control, Checksum{static_cast<std::uint8_t>(firstSeat_),
                                               static_cast<std::uint32_t>(frames), *session_->checksumAfter(frames)});
        }
        for (auto it = remoteChecksums_.begin(); it != remoteChecksums_.end();) {
            const std::optional<std::uint64_t> own = session_->checksumAfter(it->first);
            if (!own) {
                ++it;
                continue;
            }
            if (*own != it->second) {
                desyncFrame_ = it->first;
                end("The match went out of step at frame " + std::to_string(it->first) + ".");
                return;
            }
            it = remoteChecksums_.erase(it);
        }
    }

    // Another version or other rules end it; a room that is not there (yet),
    // full or taken leaves the machine greeted, free to ask again.
    void refuse(Refusal reason) {
        refusal_ = reason;
        if (reason == Refusal::OtherVersion || reason == Refusal::OtherRules || reason == Refusal::BadRequest ||
            stage_ != OnlineStage::Connecting)
            return end(refusalText(reason));
        request_.reset();
    }

    std::string unreachable() const {
        return "Cannot reach the server at " + setup_.server.host + ":" + std::to_string(setup_.server.port) + ".";
    }

    void send(NetChannel channel, const Message& message) { transport_.send(server_, channel, encodeMessage(message)); }

    void end(std::string problem) {
        stage_ = OnlineStage::Ended;
        if (problem_.empty()) problem_ = std::move(problem);
    }

    static constexpr int kFramesBetweenWaits = 10;
    static constexpr int kAllowedAdvantage = 2;

    NetTransport& transport_;
    OnlineSetup setup_;
    MatchMaker makeMatch_;
    PeerId server_ = kNoPeer;
    std::optional<std::variant<CreateRoom, JoinRoom>> request_;
    bool greeted_ = false;
    OnlineStage stage_ = OnlineStage::Connecting;
    std::string problem_;
    std::optional<RoomCode> code_;
    int seats_ = 0;
    int firstSeat_ = 0;
    int localSeats_ = 0;
    std::unique_ptr<Session> session_;
    std::optional<MatchStart> start_;
    std::array<std::optional<int>, kMaxSeats> acks_{};  // per remote seat still playing: what it confirmed
    std::array<int, kMaxSeats> latest_{};               // per remote seat: the newest frame of its inputs seen
    int framesSinceWait_ = 0;
    std::vector<std::pair<int, std::uint64_t>> remoteChecksums_;
    int sentChecksum_ = 0;
    std::optional<int> desyncFrame_;
    std::optional<Refusal> refusal_;
    int rollbacks_ = 0;
    int longest_ = 0;
    int pingMs_ = 0;
    std::uint64_t nowMs_ = 0;
    std::uint64_t nextPingMs_ = 0;
};

}  // namespace morvane
