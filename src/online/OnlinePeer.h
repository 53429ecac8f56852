// One machine in an online match: it meets the others through the server,
// plays its own seats, sends their inputs every frame (repeating those the
// others have not confirmed, so a lost packet costs nothing), feeds what
// arrives into the rollback session, keeps pace with the others, and
// compares checksums once a second. A checksum that differs ends the match
// for this machine with the frame it happened at; the others find the same.
// All that does not depend on the match lives in PeerLink, which checks every
// message from the server before the session sees it.
//
// While the link comes back into its seats the match stands; once back, the
// session plays the match again from the start, many frames a frame, until
// it has caught up with the others.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "online/PeerLink.h"
#include "online/RollbackSession.h"

namespace morvane {

template <RollbackMatch Match>
class OnlinePeer {
public:
    using Session = RollbackSession<Match>;
    using MatchMaker = std::function<Match(const MatchStart&)>;

    // Connects at once; createRoom or joinRoom says what to do there.
    OnlinePeer(NetTransport& transport, OnlineSetup setup, MatchMaker makeMatch)
        : link_(transport, std::move(setup)), makeMatch_(std::move(makeMatch)) {}

    // With a code, the room gets that one (agreed with the others beforehand).
    void createRoom(int seats, int localSeats, std::optional<RoomCode> code = std::nullopt) {
        link_.createRoom(seats, localSeats, code);
    }
    void joinRoom(const RoomCode& code, int localSeats) { link_.joinRoom(code, localSeats); }
    void quickMatch() { link_.quickMatch(); }
    void askRatings() { link_.askRatings(); }
    void startEarly() { link_.startEarly(); }

    // Handles what the network brought; call once per frame, before play.
    void pump(std::uint64_t nowMs) {
        link_.beginPump(nowMs);
        while (std::optional<MatchMessage> message = link_.next(progress()))
            std::visit([this](const auto& m) { this->act(m); }, *message);
        link_.endPump(progress());
    }

    struct Frame {
        bool advanced = false;
        int resimulated = 0;
        FrameCues cues;
    };

    // One frame of play with this machine's seats' buttons, in seat order.
    Frame play(std::span<const WireInput> own) {
        Frame frame;
        if (link_.stage() != OnlineStage::Playing || link_.returning()) return frame;
        const bool onPace = link_.keepingPace(*progress());
        if (onPace) {
            for (int i = 0; i < link_.localSeats() && i < static_cast<int>(own.size()); ++i)
                session_->addLocalInput(link_.firstSeat() + i, own[i]);
        }
        sendInputs();
        const typename Session::Advance advance = onPace ? session_->advance() : typename Session::Advance{};
        frame.advanced = advance.advanced;
        frame.resimulated = advance.resimulated;
        frame.cues = advance.cues;
        rollbacks_ += advance.resimulated > 0 ? 1 : 0;
        longest_ = std::max(longest_, advance.resimulated);
        if (catchingUp_) catchUp(frame);
        exchangeChecksums();
        return frame;
    }

    // Frames played again at most in one frame while catching up: a long
    // match is caught up in a second or two, and a frame still fits its time.
    static constexpr int kCatchUpFramesPerFrame = 300;

    // A frame in which this machine does not play on (its match is over,
    // or it waits on a menu): it still tells the others what it holds and
    // corrects what it guessed.
    void hold() {
        if (link_.stage() != OnlineStage::Playing || link_.returning()) return;
        sendInputs();
        session_->correct();
        exchangeChecksums();
    }

    // Leaves with a goodbye the others are told of.
    void leave() { link_.leave(); }

    OnlineStage stage() const { return link_.stage(); }
    const std::string& problem() const { return link_.problem(); }
    const std::optional<RoomCode>& roomCode() const { return link_.roomCode(); }
    const Session* session() const { return session_.get(); }
    // The deal the match started from.
    const std::optional<MatchStart>& start() const { return link_.start(); }
    int firstSeat() const { return link_.firstSeat(); }
    int localSeats() const { return link_.localSeats(); }
    int seats() const { return link_.seats(); }
    int seatsTaken() const { return link_.seatsTaken(); }
    bool isOwn(int seat) const { return link_.isOwn(seat); }
    int rollbacks() const { return rollbacks_; }
    int longestRollback() const { return longest_; }
    int pingMs() const { return link_.pingMs(); }
    bool searching() const { return link_.searching(); }
    const RoomMembers& members() const { return link_.members(); }
    const std::optional<PeerLink::RatingTable>& ratings() const { return link_.ratings(); }
    // The server's last refusal; while still connecting, one that may pass
    // (no such room yet, full, taken): createRoom or joinRoom may ask again.
    const std::optional<Refusal>& refusal() const { return link_.refusal(); }
    // The connection went and this machine is coming back into its seats.
    bool returning() const { return link_.returning(); }
    // Back in its seats, it plays the match again up to where the others are.
    bool catchingUp() const { return catchingUp_; }
    // A seat the others wait for, and how long before a computer takes it.
    std::optional<PeerLink::Waiting> waitingFor() const { return link_.waitingFor(); }
    // A desync's frame, once one was found.
    std::optional<int> desyncFrame() const { return link_.desyncFrame(); }

    // What this machine knew when the match went out of step: every seat's
    // inputs as runs, its checksums, and the state's fields where the match
    // can list them. Each machine writes its own; side by side they show
    // where the two went apart.
    std::string desyncReport() const {
        std::ostringstream report;
        report << "desync at frame " << desyncFrame().value_or(-1) << ", seats " << seats()
               << ", this machine plays from seat " << firstSeat() << '\n';
        if (!session_) return report.str();
        for (int frames = kChecksumEvery; frames <= session_->lastChecksummed(); frames += kChecksumEvery)
            if (const std::optional<std::uint64_t> sum = session_->checksumAfter(frames))
                report << "checksum after " << frames << ": " << *sum << '\n';
        const int end = session_->frame();
        for (int seat = 0; seat < session_->seats(); ++seat) {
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
    std::optional<MatchProgress> progress() const {
        if (!session_) return std::nullopt;
        return MatchProgress{session_->frame(), session_->confirmed(), session_->inputDelay(), session_->horizon()};
    }

    // The link checked the start against the room: its seats are the room's.
    void act(const MatchStart& start) {
        session_ = std::make_unique<Session>(makeMatch_(start), link_.seats(), link_.ownSeatBits(), link_.inputDelay(),
                                             start.seed);
    }

    void act(const Inputs& inputs) {
        for (std::size_t i = 0; i < inputs.inputs.size(); ++i) {
            const std::int64_t frame = std::int64_t{inputs.firstFrame} + static_cast<std::int64_t>(i);
            if (!fits(session_->addRemoteInput(inputs.seat, frame, inputs.inputs[i]))) return;
        }
    }

    void act(const SeatLeft& left) { fits(session_->seatLeaves(left.seat, left.fromFrame, left.mayReturn)); }

    void act(const SeatHeld& held) { fits(session_->seatHeld(held.seat, held.untilFrame, held.forGood)); }

    void act(const SeatBack& back) { fits(session_->seatBack(back.seat, back.atFrame)); }

    void act(const Rejoined& back) {
        catchingUp_ = fits(session_->comeBack(makeMatch_(*link_.start()), back.turns, back.settledUntil));
    }

    // What the session refused ends the match, with the link's sentence.
    bool fits(const std::optional<SessionRefusal>& refused) {
        if (refused) link_.misfit(*refused);
        return !refused;
    }

    // Runs on through frames whose every input is known; their sounds are
    // not heard, the last frame's picture is shown.
    void catchUp(Frame& frame) {
        for (int step = 0; step < kCatchUpFramesPerFrame && session_->behind(); ++step) {
            const typename Session::Advance advance = session_->advance();
            if (!advance.advanced) break;
            frame.advanced = true;
            frame.cues = advance.cues;
        }
        catchingUp_ = session_->behind();
    }

    void sendInputs() {
        const MatchProgress now = *progress();
        const PeerLink::InputWindow window = link_.inputWindow(now);
        for (int i = 0; i < link_.localSeats(); ++i) {
            const int seat = link_.firstSeat() + i;
            // Frames a computer played this seat are not this machine's to send.
            const int from = std::max(window.from, session_->backSince(seat));
            const int count = window.from + window.count - from;
            link_.sendInputs(seat, now.confirmed, from, session_->knownInputs(seat, from, count));
        }
    }

    void exchangeChecksums() {
        link_.exchangeChecksums(session_->lastChecksummed(),
                                [this](int frames) { return session_->checksumAfter(frames); });
    }

    PeerLink link_;
    MatchMaker makeMatch_;
    std::unique_ptr<Session> session_;
    bool catchingUp_ = false;
    int rollbacks_ = 0;
    int longest_ = 0;
};

}  // namespace morvane
