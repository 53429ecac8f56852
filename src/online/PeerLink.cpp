// An online peer's dealings with the server that do not depend on the match.
// The server may be hostile or broken: whatever it says is checked against
// the stage, the room and the match's progress first, and what does not fit
// ends the match with a sentence instead of reaching the session.
#include "online/PeerLink.h"

#include <algorithm>

namespace morvane {

namespace {

constexpr std::uint64_t kPingEveryMs = 1000;
constexpr int kFrameMs = 1000 / 60;
// A machine far ahead of the slowest other waits one frame in this many.
constexpr int kFramesBetweenWaits = 10;
constexpr int kAllowedAdvantage = 2;  // frames
// A pong for a ping older than this (or from the future) is not believed.
constexpr std::uint32_t kLongestPingMs = 60'000;
// Events handled in one pump at most: a flood cannot hold the frame.
constexpr int kEventsPerPump = 10'000;
// Coming back, a connection that failed is tried again after this long.
constexpr std::uint64_t kRetryMs = 1000;

std::string refusalDetail(SessionRefusal refusal) {
    switch (refusal) {
        case SessionRefusal::NoSuchSeat: return "a seat the match does not have";
        case SessionRefusal::OwnSeat: return "a seat this machine plays";
        case SessionRefusal::FarAhead: return "frames far ahead of the match";
        case SessionRefusal::BeforeStart: return "a frame before the start";
        case SessionRefusal::ChangedInput: return "an input that changed";
        case SessionRefusal::LeftTwice: return "a seat left twice";
        case SessionRefusal::LeftAfterPlaying: return "a seat left before frames it had played";
        case SessionRefusal::LeftTooOften: return "a seat left more often than it may";
        case SessionRefusal::NotAway: return "a seat held or back whose player had not left";
        case SessionRefusal::HoldWentBack: return "a held seat's frames taken back";
    }
    return "a message out of place";
}

}  // namespace

PeerLink::PeerLink(NetTransport& transport, OnlineSetup setup) : transport_(transport), setup_(std::move(setup)) {
    server_ = transport_.connect(setup_.server);
    if (server_ == kNoPeer) end(unreachable());
}

void PeerLink::createRoom(int seats, int localSeats, std::optional<RoomCode> code) {
    ask(CreateRoom{static_cast<std::uint8_t>(seats), static_cast<std::uint8_t>(localSeats), code});
}

void PeerLink::joinRoom(const RoomCode& code, int localSeats) {
    ask(JoinRoom{code, static_cast<std::uint8_t>(localSeats)});
}

void PeerLink::quickMatch() { ask(QuickMatch{}); }

void PeerLink::startEarly() {
    if (stage_ == OnlineStage::InRoom && firstSeat_ == 0 && seatsTaken() > localSeats_)
        send(NetChannel::Control, StartEarly{});
}

void PeerLink::askRatings() {
    ratings_ = RatingTable{};
    if (connected_) send(NetChannel::Control, AskRatings{});
}

unsigned PeerLink::ownSeatBits() const {
    unsigned bits = 0;
    for (int i = 0; i < localSeats_; ++i) bits |= 1u << (firstSeat_ + i);
    return bits;
}

// Asked before the connection stands, the request waits for the greeting.
void PeerLink::ask(const Request& request) {
    if (stage_ != OnlineStage::Connecting) return;
    request_ = request;
    answerAwaited_ = true;
    waitingSinceMs_.reset();
    if (connected_) std::visit([this](const auto& r) { send(NetChannel::Control, r); }, request);
}

void PeerLink::greet() {
    if (connected_) return;
    connected_ = true;
    waitingSinceMs_.reset();
    send(NetChannel::Control, hello());
    if (request_) std::visit([this](const auto& request) { send(NetChannel::Control, request); }, *request_);
    if (ratings_) send(NetChannel::Control, AskRatings{});
}

Hello PeerLink::hello() const {
    return {kProtocolVersion, setup_.version, setup_.rulesHash, setup_.player, setup_.name};
}

void PeerLink::beginPump(std::uint64_t nowMs) {
    nowMs_ = nowMs;
    eventsThisPump_ = 0;
}

std::optional<MatchMessage> PeerLink::next(const std::optional<MatchProgress>& progress) {
    while (stage_ != OnlineStage::Ended && eventsThisPump_ < kEventsPerPump) {
        std::optional<NetEvent> event = transport_.poll();
        if (!event) break;
        ++eventsThisPump_;
        if (event->peer != server_ || server_ == kNoPeer) continue;
        switch (event->kind) {
            case NetEvent::Kind::Connected:
                if (!returning_) {
                    greet();
                    break;
                }
                // Coming back: the greeting, then the key, with what this
                // machine has of the others.
                connected_ = true;
                send(NetChannel::Control, hello());
                send(NetChannel::Control,
                     Rejoin{*code_, seatKey_, static_cast<std::uint32_t>(progress ? progress->confirmed : 0)});
                break;
            case NetEvent::Kind::Disconnected:
                if (stage_ == OnlineStage::Playing)
                    connectionLost("The connection to the server was lost.");
                else
                    end(connected_ ? "The connection to the server was lost." : unreachable());
                break;
            case NetEvent::Kind::Received:
                lastHeardMs_ = nowMs_;
                if (std::optional<MatchMessage> message = receive(event->data, progress)) return message;
                break;
        }
    }
    return std::nullopt;
}

void PeerLink::endPump(const std::optional<MatchProgress>& progress) {
    if (returning_) {
        if (nowMs_ - returning_->sinceMs > setup_.timeouts.returnMs) return drop(returning_->problem);
        if (server_ == kNoPeer && nowMs_ >= returning_->nextTryMs) reconnect();
        return;
    }
    // A line gone dead both ways may never say so: nothing from the server
    // (which relays the others every frame and answers pings) for long.
    if (stage_ == OnlineStage::Playing && nowMs_ - lastHeardMs_ > setup_.timeouts.serverSilentMs)
        return connectionLost("Nothing came from the server for " +
                              std::to_string(setup_.timeouts.serverSilentMs / 1000) + " seconds.");
    checkTimeouts(progress);
    if (stage_ == OnlineStage::Playing && nowMs_ >= nextPingMs_) {
        send(NetChannel::Control, Ping{static_cast<std::uint32_t>(nowMs_)});
        nextPingMs_ = nowMs_ + kPingEveryMs;
    }
}

std::optional<MatchMessage> PeerLink::receive(const std::vector<std::uint8_t>& data,
                                              const std::optional<MatchProgress>& progress) {
    const std::optional<Message> message = decodeMessage(data);
    if (!message) {
        drop("The server sent a message that could not be read.");
        return std::nullopt;
    }
    switch (messageKind(*message)) {
        case MessageKind::RoomJoined: joined(std::get<RoomJoined>(*message)); break;
        case MessageKind::Refused: refuse(std::get<Refused>(*message).reason); break;
        case MessageKind::MatchStart: return started(std::get<MatchStart>(*message));
        case MessageKind::Inputs: return takeInputs(std::get<Inputs>(*message), progress);
        case MessageKind::SeatLeft: return seatLeft(std::get<SeatLeft>(*message), progress);
        case MessageKind::SeatHeld: return seatHeld(std::get<SeatHeld>(*message));
        case MessageKind::SeatBack: return seatBack(std::get<SeatBack>(*message), progress);
        case MessageKind::Rejoined: return rejoined(std::get<Rejoined>(*message), progress);
        case MessageKind::RoomSeats: roomSeats(std::get<RoomSeats>(*message)); break;
        case MessageKind::Checksum: takeChecksum(std::get<Checksum>(*message), progress); break;
        case MessageKind::SeatWaiting: seatWaiting(std::get<SeatWaiting>(*message)); break;
        case MessageKind::Pong: {
            const std::uint32_t age = static_cast<std::uint32_t>(nowMs_) - std::get<Pong>(*message).timeMs;
            if (age <= kLongestPingMs) pingMs_ = static_cast<int>(age);
            break;
        }
        case MessageKind::RoomMembers: takeMembers(std::get<RoomMembers>(*message)); break;
        case MessageKind::Ratings: takeRatings(std::get<Ratings>(*message)); break;
        case MessageKind::Watching: doesNotFit("a match to watch, which a player never asks for"); break;
        case MessageKind::Hello:
        case MessageKind::CreateRoom:
        case MessageKind::JoinRoom:
        case MessageKind::Leave:
        case MessageKind::Rejoin:
        case MessageKind::QuickMatch:
        case MessageKind::Watch:
        case MessageKind::AskRatings:
        case MessageKind::StartEarly:
        case MessageKind::Ping: doesNotFit("a kind only players send"); break;
    }
    return std::nullopt;
}

// The room must be the one asked for, once, and only while still meeting.
void PeerLink::joined(const RoomJoined& room) {
    if (stage_ == OnlineStage::Playing) return doesNotFit("a room in the middle of the match");
    if (stage_ == OnlineStage::InRoom) return doesNotFit("a second room");
    if (!answerAwaited_ || !request_) return doesNotFit("a room nobody asked for");
    bool fits = room.seats >= kMinSeats && room.seats <= kMaxSeats && room.localSeats >= 1 &&
                room.firstSeat + room.localSeats <= room.seats;
    if (const auto* create = std::get_if<CreateRoom>(&*request_))
        fits = fits && room.seats == create->seats && room.firstSeat == 0 && room.localSeats == create->localSeats &&
               (!create->code || *create->code == room.code);
    else if (const auto* join = std::get_if<JoinRoom>(&*request_))
        fits = fits && room.code == join->code && room.localSeats == join->localSeats;
    else
        fits = fits && room.seats == 2 && room.localSeats == 1;
    if (!fits) return doesNotFit("a room other than the one asked for");
    code_ = room.code;
    seatKey_ = room.seatKey;
    seats_ = room.seats;
    firstSeat_ = room.firstSeat;
    localSeats_ = room.localSeats;
    refusal_.reset();
    answerAwaited_ = false;
    stage_ = OnlineStage::InRoom;
    waitingSinceMs_.reset();
}

// Only for the room this machine sits in, each seat in it at most once.
void PeerLink::takeMembers(const RoomMembers& members) {
    if (stage_ != OnlineStage::InRoom && stage_ != OnlineStage::Playing)
        return doesNotFit("a list of members outside a room");
    unsigned seen = 0;
    for (const RoomMember& member : members.members) {
        const unsigned bits = ((1u << member.localSeats) - 1u) << member.firstSeat;
        if (member.firstSeat + member.localSeats > seats_ || (seen & bits) != 0)
            return doesNotFit("a list of members with seats the room does not have");
        seen |= bits;
    }
    members_ = members;
}

// Pages in order, as asked for; the table never longer than it said.
void PeerLink::takeRatings(const Ratings& page) {
    if (!ratings_) return doesNotFit("ratings nobody asked for");
    if (page.first != ratings_->rows.size() && page.first != 0) return doesNotFit("a page of ratings out of order");
    if (page.first == 0) ratings_->rows.clear();
    ratings_->answered = true;
    ratings_->own = page.own;
    ratings_->total = page.total;
    ratings_->rows.insert(ratings_->rows.end(), page.rows.begin(), page.rows.end());
}

// Only while in the room, never more seats than it has nor fewer than this
// machine knows are taken.
void PeerLink::roomSeats(const RoomSeats& seats) {
    if (stage_ != OnlineStage::InRoom) return doesNotFit("a count of seats outside the room");
    if (seats.taken > seats_ || seats.taken < firstSeat_ + localSeats_)
        return doesNotFit("a count of " + std::to_string(seats.taken) + " seats in a room of " +
                          std::to_string(seats_));
    taken_ = seats.taken;
}

std::optional<MatchMessage> PeerLink::started(const MatchStart& start) {
    if (stage_ == OnlineStage::Connecting) {
        doesNotFit("a match start before a room");
        return std::nullopt;
    }
    if (stage_ != OnlineStage::InRoom) {
        doesNotFit("a second match start");
        return std::nullopt;
    }
    // A host may start before the room is full: with the seats taken.
    if (start.seats > seats_ || start.seats < seatsTaken()) {
        doesNotFit("a match of " + std::to_string(start.seats) + " seats in a room of " + std::to_string(seats_));
        return std::nullopt;
    }
    seats_ = start.seats;
    start_ = start;
    for (int seat = 0; seat < seats_; ++seat)
        if (!isOwn(seat)) acks_[seat] = 0;
    stage_ = OnlineStage::Playing;
    waitingSinceMs_.reset();
    lastConfirmed_ = 0;
    lastHeardMs_ = nowMs_;
    // A burst of loss must not end the match for this machine: the server
    // judges a silent seat by its inputs.
    transport_.setPatience(server_, Patience::Long);
    return start;
}

std::optional<MatchMessage> PeerLink::takeInputs(const Inputs& inputs, const std::optional<MatchProgress>& progress) {
    // Inputs may overtake the start, or the answer to a return, on their
    // unordered channel; they come again.
    if (stage_ != OnlineStage::Playing || !progress || returning_) return std::nullopt;
    if (inputs.seat >= seats_) {
        doesNotFit("inputs for a seat the match does not have");
        return std::nullopt;
    }
    if (isOwn(inputs.seat)) {
        doesNotFit("inputs for a seat this machine plays");
        return std::nullopt;
    }
    const std::int64_t last = std::int64_t{inputs.firstFrame} + static_cast<std::int64_t>(inputs.inputs.size()) - 1;
    const std::int64_t farthest = progress->horizon;
    if (inputs.inputs.empty() || last > farthest || inputs.ackFrame > farthest) {
        doesNotFit("inputs far ahead of the match");
        return std::nullopt;
    }
    if (acks_[inputs.seat]) {  // once the seat's player left, the server hands on what was missed
        acks_[inputs.seat] = std::max(*acks_[inputs.seat], static_cast<int>(inputs.ackFrame));
        if (last > latest_[inputs.seat]) handOverAtMs_[inputs.seat].reset();  // it came back
        latest_[inputs.seat] = std::max(latest_[inputs.seat], static_cast<int>(last));
    }
    return inputs;
}

std::optional<MatchMessage> PeerLink::seatLeft(const SeatLeft& left, const std::optional<MatchProgress>& progress) {
    std::string misfit;
    if (stage_ != OnlineStage::Playing || !progress)
        misfit = "a seat left before the match began";
    else if (left.seat >= seats_)
        misfit = "a seat the match does not have left";
    else if (isOwn(left.seat))
        misfit = "a seat this machine plays left";
    else if ((left_ & (1u << left.seat)) != 0)
        misfit = "a seat left twice";
    else if (std::int64_t{left.fromFrame} < progress->confirmed)
        misfit = "a seat left before frames it had played";
    else if (std::int64_t{left.fromFrame} > progress->horizon)
        misfit = "a seat left far ahead of the match";
    if (!misfit.empty()) {
        doesNotFit(misfit);
        return std::nullopt;
    }
    left_ |= 1u << left.seat;
    acks_[left.seat].reset();
    handOverAtMs_[left.seat].reset();
    return left;
}

std::optional<MatchMessage> PeerLink::seatHeld(const SeatHeld& held) {
    if (stage_ != OnlineStage::Playing || !anotherAway(held.seat)) {
        doesNotFit("a seat held whose player had not left");
        return std::nullopt;
    }
    return held;
}

// The others resend what it has not confirmed from its first inputs on.
std::optional<MatchMessage> PeerLink::seatBack(const SeatBack& back, const std::optional<MatchProgress>& progress) {
    if (stage_ != OnlineStage::Playing || !progress || !anotherAway(back.seat)) {
        doesNotFit("a seat back whose player had not left");
        return std::nullopt;
    }
    if (std::int64_t{back.atFrame} > progress->horizon) {
        doesNotFit("a seat back far ahead of the match");
        return std::nullopt;
    }
    left_ &= ~(1u << back.seat);
    acks_[back.seat] = 0;
    latest_[back.seat] = static_cast<int>(back.atFrame);
    handOverAtMs_[back.seat].reset();
    return back;
}

// Only the answer to this machine's own return, for its own room and seats.
std::optional<MatchMessage> PeerLink::rejoined(const Rejoined& back, const std::optional<MatchProgress>& progress) {
    bool fits = returning_ && connected_ && progress && back.code == code_ && back.seats == seats_ &&
                back.firstSeat == firstSeat_ && back.localSeats == localSeats_;
    if (!fits) {
        doesNotFit("a return nobody asked for");
        return std::nullopt;
    }
    returning_.reset();
    lastHeardMs_ = nowMs_;
    waitingSinceMs_.reset();
    left_ = 0;
    for (int seat = 0; seat < seats_; ++seat) {
        handOverAtMs_[seat].reset();
        if (isOwn(seat)) continue;
        const SeatTurns& turns = back.turns[seat];
        if (!turns.empty() && !turns.back().until) {
            left_ |= 1u << seat;
            acks_[seat].reset();
        } else {
            acks_[seat] = acks_[seat].value_or(0);
        }
    }
    transport_.setPatience(server_, Patience::Long);
    return back;
}

// The seats can be come back to with the room's key: the link connects
// again, for as long as the server holds them.
void PeerLink::connectionLost(std::string problem) {
    if (seatKey_ == 0 || !code_) return drop(std::move(problem));
    if (!returning_) returning_ = Return{nowMs_, std::move(problem), nowMs_};
    returning_->nextTryMs = nowMs_ + (server_ == kNoPeer || connected_ ? 0 : kRetryMs);
    if (server_ != kNoPeer) transport_.disconnect(server_);
    server_ = kNoPeer;
    connected_ = false;
}

void PeerLink::reconnect() {
    server_ = transport_.connect(setup_.server);
    if (server_ == kNoPeer) returning_->nextTryMs = nowMs_ + kRetryMs;
}

// Only for another machine's seat still played, while the match runs.
void PeerLink::seatWaiting(const SeatWaiting& waiting) {
    if (stage_ != OnlineStage::Playing) return doesNotFit("a seat waited for before the match");
    if (waiting.seat >= seats_ || isOwn(waiting.seat) || (left_ & (1u << waiting.seat)) != 0)
        return doesNotFit("a wait for a seat not another's");
    handOverAtMs_[waiting.seat] = nowMs_ + waiting.handOverMs;
}

std::optional<PeerLink::Waiting> PeerLink::waitingFor() const {
    std::optional<Waiting> first;
    for (int seat = 0; seat < seats_; ++seat) {
        const std::optional<std::uint64_t>& at = handOverAtMs_[seat];
        if (!at || (first && *at >= nowMs_ + first->handOverInMs)) continue;
        first = Waiting{seat, *at > nowMs_ ? *at - nowMs_ : 0};
    }
    return first;
}

// A checksum is sent for every kChecksumEvery-th frame, by the seat's machine.
void PeerLink::takeChecksum(const Checksum& checksum, const std::optional<MatchProgress>& progress) {
    if (stage_ != OnlineStage::Playing || !progress) return doesNotFit("a checksum before the match");
    if (checksum.seat >= seats_ || isOwn(checksum.seat)) return doesNotFit("a checksum from a seat not another's");
    if (checksum.frame == 0 || checksum.frame % kChecksumEvery != 0)
        return doesNotFit("a checksum for frame " + std::to_string(checksum.frame));
    if (std::int64_t{checksum.frame} > std::int64_t{progress->frame} + kMaxFramesAhead)
        return doesNotFit("a checksum far ahead of the match");
    remoteChecksums_.push_back({static_cast<int>(checksum.frame), checksum.value});
    if (remoteChecksums_.size() > kKeptChecksums) remoteChecksums_.erase(remoteChecksums_.begin());
}

// A room that is not there (yet), full, taken or closed leaves the machine
// greeted, free to ask again; every other refusal ends it.
void PeerLink::refuse(Refusal reason) {
    refusal_ = reason;
    answerAwaited_ = false;
    waitingSinceMs_.reset();
    const bool mayAskAgain = reason == Refusal::NoSuchRoom || reason == Refusal::RoomFull ||
                             reason == Refusal::ServerFull || reason == Refusal::CodeTaken ||
                             reason == Refusal::RoomClosed || reason == Refusal::MatchBegun;
    // A machine the server let go for silence may come back; one coming
    // back that finds its seats gone has nothing more to try.
    if (stage_ == OnlineStage::Playing && reason == Refusal::Silent && !returning_)
        return connectionLost(refusalText(reason));
    if (returning_ && reason == Refusal::NoSuchRoom) return drop(refusalText(Refusal::SeatGone));
    if (!mayAskAgain || stage_ != OnlineStage::Connecting) return end(refusalText(reason));
    request_.reset();
}

// Each stage that waits on the server waits only so long. In play, a machine
// that has guessed frames waits on the others; it gives up when nothing new
// was confirmed for a while.
void PeerLink::checkTimeouts(const std::optional<MatchProgress>& progress) {
    bool waiting = false;
    std::uint64_t limitMs = 0;
    std::string problem;
    switch (stage_) {
        case OnlineStage::Connecting:
            waiting = !connected_ || answerAwaited_;
            // The queue may take a while to find a rival; the room's time
            // is the bound there.
            limitMs = connected_ && searching() ? setup_.timeouts.roomMs : setup_.timeouts.answerMs;
            problem = connected_ ? "The server did not answer the request for a room." : unreachable();
            break;
        case OnlineStage::InRoom:
            waiting = true;
            limitMs = setup_.timeouts.roomMs;
            problem = "The room did not fill in time.";
            break;
        case OnlineStage::Playing:
            if (progress && progress->confirmed != lastConfirmed_) {
                lastConfirmed_ = progress->confirmed;
                waitingSinceMs_.reset();
            }
            waiting = progress && progress->confirmed < progress->frame;
            limitMs = setup_.timeouts.progressMs;
            problem = "Nothing came from the other players for " + std::to_string(limitMs / 1000) + " seconds.";
            break;
        case OnlineStage::Ended: return;
    }
    if (!waiting) {
        waitingSinceMs_.reset();
        return;
    }
    if (!waitingSinceMs_) waitingSinceMs_ = nowMs_;
    if (nowMs_ >= *waitingSinceMs_ && nowMs_ - *waitingSinceMs_ > limitMs) drop(problem);
}

PeerLink::InputWindow PeerLink::inputWindow(const MatchProgress& progress) const {
    const int end = progress.frame + progress.inputDelay + 1;
    int from = end - 1;
    bool anyAck = false;
    for (const std::optional<int>& ack : acks_) {
        if (!ack) continue;
        from = std::min(from, *ack);
        anyAck = true;
    }
    // With no other player to confirm them (the others' seats are
    // computers', or held for players coming back) the server alone needs
    // these frames, and cannot say which it missed: the newest go every time.
    if (!anyAck) from = end - kMaxInputFrames;
    from = std::max({from, end - kMaxInputFrames, 0});
    return {from, end - from};
}

void PeerLink::sendInputs(int seat, int confirmed, int from, std::vector<WireInput> inputs) {
    if (inputs.empty()) return;
    send(NetChannel::Inputs, Inputs{static_cast<std::uint8_t>(seat), static_cast<std::uint32_t>(confirmed),
                                    static_cast<std::uint32_t>(from), std::move(inputs)});
}

// A machine far ahead of the slowest other waits a frame now and then, so
// that it does not keep guessing (and correcting) their inputs. An input seen
// now was sent about a round trip to the server ago.
bool PeerLink::keepingPace(const MatchProgress& progress) {
    const int ahead = progress.frame + progress.inputDelay;
    int slowest = ahead;
    for (int seat = 0; seat < seats_; ++seat)
        if (acks_[seat]) slowest = std::min(slowest, latest_[seat]);
    const int roundTripFrames = transport_.roundTripMs(server_) / kFrameMs;
    const int advantage = ahead - slowest - roundTripFrames;
    if (++framesSinceWait_ < kFramesBetweenWaits || advantage <= kAllowedAdvantage) return true;
    framesSinceWait_ = 0;
    return false;
}

// A checksum that differs ends the match for this machine with the frame it
// happened at; the others find the same.
void PeerLink::exchangeChecksums(int lastChecksummed, const std::function<std::optional<std::uint64_t>(int)>& own) {
    if (stage_ != OnlineStage::Playing) return;
    if (lastChecksummed > sentChecksum_) {
        if (const std::optional<std::uint64_t> sum = own(lastChecksummed)) {
            sentChecksum_ = lastChecksummed;
            send(NetChannel::Control,
                 Checksum{static_cast<std::uint8_t>(firstSeat_), static_cast<std::uint32_t>(lastChecksummed), *sum});
        }
    }
    for (auto it = remoteChecksums_.begin(); it != remoteChecksums_.end();) {
        const std::optional<std::uint64_t> mine = own(it->first);
        if (!mine) {
            ++it;
            continue;
        }
        if (*mine != it->second) {
            desyncFrame_ = it->first;
            end("The match went out of step at frame " + std::to_string(it->first) + ".");
            return;
        }
        it = remoteChecksums_.erase(it);
    }
}

void PeerLink::misfit(SessionRefusal refusal) { doesNotFit(refusalDetail(refusal)); }

// Leaves with a goodbye the others are told of.
void PeerLink::leave() {
    if (stage_ == OnlineStage::Ended) return;
    send(NetChannel::Control, Leave{});
    transport_.disconnect(server_);
    end("You left the match.");
}

std::string PeerLink::unreachable() const {
    return "Cannot reach the server at " + setup_.server.host + ":" + std::to_string(setup_.server.port) + ".";
}

void PeerLink::send(NetChannel channel, const Message& message) {
    transport_.send(server_, channel, encodeMessage(message));
}

// The server cannot be trusted with the rest of the match either: the
// connection goes with it.
void PeerLink::doesNotFit(const std::string& what) {
    drop("The server sent a message that does not fit this match: " + what + ".");
}

void PeerLink::drop(std::string problem) {
    if (stage_ == OnlineStage::Ended) return;
    transport_.disconnect(server_);
    end(std::move(problem));
}

void PeerLink::end(std::string problem) {
    stage_ = OnlineStage::Ended;
    if (problem_.empty()) problem_ = std::move(problem);
}

}  // namespace morvane
