#include "net/RoomServer.h"

#include <algorithm>

namespace morvane {

namespace {

// Which seat a member plays, if any.
bool plays(std::uint8_t firstSeat, std::uint8_t localSeats, std::uint8_t seat) {
    return seat >= firstSeat && seat < firstSeat + localSeats;
}

}  // namespace

RoomServer::RoomServer(NetTransport& transport, ServerIdentity identity, ServerLimits limits, std::uint64_t seed,
                       RefereeMaker referee)
    : transport_(transport),
      identity_(std::move(identity)),
      limits_(limits),
      random_(seed),
      makeReferee_(std::move(referee)),
      addresses_(AddressRules{limits.perAddress, limits.wrongCodes, limits.holdOffMs}) {}

void RoomServer::serve(std::uint64_t nowMs) {
    nowMs_ = nowMs;
    // Bounded like every loop here: a flood cannot keep the server in one call.
    for (int handled = 0; handled < 100000; ++handled) {
        std::optional<NetEvent> event = transport_.poll();
        if (!event) break;
        switch (event->kind) {
            case NetEvent::Kind::Connected: connected(event->peer, nowMs); break;
            case NetEvent::Kind::Disconnected: disconnected(event->peer); break;
            case NetEvent::Kind::Received: received(event->peer, event->channel, event->data, nowMs); break;
        }
    }
    if (nowMs >= nextSweepMs_) expire(nowMs);
}

void RoomServer::connected(PeerId peer, std::uint64_t nowMs) {
    const std::string address = transport_.addressOf(peer);
    const AddressBook::Admission admission = static_cast<int>(clients_.size()) >= limits_.maxClients
                                                 ? AddressBook::Admission::Full
                                                 : addresses_.admit(address, nowMs);
    if (admission != AddressBook::Admission::Admitted) {
        ++(admission == AddressBook::Admission::HeldOff ? counters_.heldOff : counters_.refused);
        sendTo(peer, NetChannel::Control,
               Refused{admission == AddressBook::Admission::HeldOff ? Refusal::HeldOff : Refusal::ServerFull});
        transport_.disconnect(peer);
        return;
    }
    Client& client = clients_[peer];
    client = Client{address,
                    nowMs,
                    nowMs,
                    false,
                    false,
                    0,
                    std::nullopt,
                    TokenBucket(limits_.control, nowMs),
                    TokenBucket(limits_.inputs, nowMs)};
    wakeBy(nowMs + limits_.helloTimeoutMs);
}

void RoomServer::disconnected(PeerId peer) {
    const auto it = clients_.find(peer);
    if (it == clients_.end()) return;
    leaveRoom(peer, it->second);
    addresses_.release(it->second.address, nowMs_);
    clients_.erase(it);
}

// Every message costs a token of its channel's bucket, before it is even
// decoded: a flood is cut off by what it is, not by what it says.
void RoomServer::received(PeerId peer, NetChannel channel, const std::vector<std::uint8_t>& data, std::uint64_t nowMs) {
    const auto it = clients_.find(peer);
    if (it == clients_.end()) return;
    Client& client = it->second;
    TokenBucket& bucket = channel == NetChannel::Inputs ? client.inputs : client.control;
    if (!bucket.take(nowMs)) {
        ++counters_.rateLimited;
        return offence(peer, client);
    }
    const std::optional<Message> message = decodeMessage(data);
    if (!message) {
        ++counters_.malformed;
        return offence(peer, client);
    }
    act(peer, client, channel, *message, data);
}

void RoomServer::act(PeerId peer, Client& client, NetChannel channel, const Message& message,
                     const std::vector<std::uint8_t>& data) {
    if (!client.greeted) {
        if (const auto* hello = std::get_if<Hello>(&message)) return greet(peer, client, *hello);
        return malformed(peer, client);
    }
    if (const auto* create = std::get_if<CreateRoom>(&message); create && !client.room)
        return openRoom(peer, client, *create);
    if (const auto* join = std::get_if<JoinRoom>(&message); join && !client.room) return joinRoom(peer, client, *join);
    if (const auto* inputs = std::get_if<Inputs>(&message); inputs && channel == NetChannel::Inputs)
        return takeInputs(peer, client, *inputs, data);
    if (const auto* checksum = std::get_if<Checksum>(&message); checksum && channel == NetChannel::Control)
        return takeChecksum(peer, client, *checksum, data);
    // Each Pong is a reliable message: only the channel that is rate-limited
    // as control may ask for one.
    if (const auto* ping = std::get_if<Ping>(&message); ping && channel == NetChannel::Control)
        return sendTo(peer, NetChannel::Control, Pong{ping->timeMs});
    if (std::holds_alternative<Leave>(message)) {
        client.saidGoodbye = true;
        leaveRoom(peer, client);
        return;
    }
    malformed(peer, client);
}

void RoomServer::greet(PeerId peer, Client& client, const Hello& hello) {
    if (hello.protocol != kProtocolVersion || hello.version != identity_.version) {
        ++counters_.refused;
        return refuse(peer, Refusal::OtherVersion, true);
    }
    if (hello.rulesHash != identity_.rulesHash) {
        ++counters_.refused;
        return refuse(peer, Refusal::OtherRules, true);
    }
    client.greeted = true;
    client.idleSinceMs = nowMs_;
    wakeBy(nowMs_ + limits_.idleTimeoutMs);
}

// A code that is taken says a room is there: asking for it counts as a
// guess, as asking for one that is not does.
void RoomServer::openRoom(PeerId peer, Client& client, const CreateRoom& request) {
    if (request.code && rooms_.contains(*request.code)) return wrongCode(peer, client, Refusal::CodeTaken);
    const std::optional<RoomCode> code = request.code ? request.code : freshCode();
    if (static_cast<int>(rooms_.size()) >= limits_.maxRooms || !code) {
        ++counters_.refused;
        return refuse(peer, Refusal::ServerFull, false);
    }
    Room& room = rooms_[*code];
    room.seats = request.seats;
    room.openedMs = nowMs_;
    wakeBy(nowMs_ + limits_.lobbyTimeoutMs);
    room.members.push_back({peer, 0, request.localSeats, {}});
    client.room = code;
    ++counters_.roomsOpened;
    sendTo(peer, NetChannel::Control, RoomJoined{*code, request.seats, 0, request.localSeats});
    startIfFull(room);
}

void RoomServer::joinRoom(PeerId peer, Client& client, const JoinRoom& request) {
    const auto it = rooms_.find(request.code);
    if (it == rooms_.end()) return wrongCode(peer, client, Refusal::NoSuchRoom);
    Room& room = it->second;
    int taken = 0;
    for (const Member& member : room.members) taken = std::max(taken, member.firstSeat + member.localSeats);
    if (room.started || taken + request.localSeats > room.seats) {
        ++counters_.refused;
        return refuse(peer, Refusal::RoomFull, false);
    }
    const auto first = static_cast<std::uint8_t>(taken);
    room.members.push_back({peer, first, request.localSeats, {}});
    client.room = request.code;
    sendTo(peer, NetChannel::Control, RoomJoined{request.code, room.seats, first, request.localSeats});
    startIfFull(room);
}

void RoomServer::wrongCode(PeerId peer, Client& client, Refusal reason) {
    ++counters_.wrongCodes;
    if (!addresses_.guessedWrong(client.address, nowMs_)) return offence(peer, client);
    ++counters_.refused;
    refuse(peer, reason, false);
}

void RoomServer::startIfFull(Room& room) {
    int taken = 0;
    for (const Member& member : room.members) taken += member.localSeats;
    if (taken < room.seats) return;
    room.started = true;
    room.startedMs = nowMs_;
    ++counters_.matchesStarted;
    const MatchStart start{static_cast<std::uint32_t>(draw()), room.seats};
    if (makeReferee_) room.referee = makeReferee_(start);
    for (SeatInputs& seat : room.inputs) seat.grewMs = nowMs_;
    wakeBy(nowMs_ + kSilenceCheckMs);
    for (const Member& member : room.members) {
        sendTo(member.peer, NetChannel::Control, start);
        // From now on a silent seat is judged by its inputs (watchSilence),
        // and a bad line's bursts of loss must not end anyone's connection.
        transport_.setPatience(member.peer, Patience::Long);
    }
}

RoomServer::Room* RoomServer::roomOf(const Client& client) {
    const auto found = client.room ? rooms_.find(*client.room) : rooms_.end();
    return found != rooms_.end() ? &found->second : nullptr;
}

// Only a member of a started room speaks for its own seats.
RoomServer::Member* RoomServer::seatHolder(PeerId peer, Room& room, std::uint8_t seat) {
    if (!room.started) return nullptr;
    const auto self = std::find_if(room.members.begin(), room.members.end(),
                                   [&](const Member& member) { return member.peer == peer; });
    return self != room.members.end() && plays(self->firstSeat, self->localSeats, seat) ? &*self : nullptr;
}

void RoomServer::takeInputs(PeerId peer, Client& client, const Inputs& inputs, const std::vector<std::uint8_t>& data) {
    Room* room = roomOf(client);
    if (room == nullptr || seatHolder(peer, *room, inputs.seat) == nullptr || beyondClock(*room, inputs))
        return malformed(peer, client);
    relay(*room, peer, NetChannel::Inputs, data);
    keepInputs(*room, inputs);
    if (room->referee) judge(*room);
}

// With a referee the server keeps a machine's checksum until its own run
// reaches that frame; without one the others compare it themselves.
void RoomServer::takeChecksum(PeerId peer, Client& client, const Checksum& checksum,
                              const std::vector<std::uint8_t>& data) {
    Room* room = roomOf(client);
    Member* self = room != nullptr ? seatHolder(peer, *room, checksum.seat) : nullptr;
    if (self == nullptr) return malformed(peer, client);
    if (!room->referee) return relay(*room, peer, NetChannel::Control, data);
    if (checksum.frame == 0 || checksum.frame % kChecksumEvery != 0) return malformed(peer, client);
    if (self->claims.size() >= kMaxClaims) self->claims.erase(self->claims.begin());
    self->claims.push_back({checksum.frame, checksum.value});
    judge(*room);
}

// The packet goes on to the others as it came.
void RoomServer::relay(const Room& room, PeerId from, NetChannel channel, const std::vector<std::uint8_t>& data) {
    for (const Member& member : room.members) {
        if (member.peer == from) continue;
        if (transport_.send(member.peer, channel, data)) ++counters_.relayed;
    }
}

// Packets repeat what was not yet acknowledged, so they overlap: only the
// frames that follow on from what is kept are added.
void RoomServer::keepInputs(Room& room, const Inputs& inputs) {
    SeatInputs& kept = room.inputs[inputs.seat];
    for (std::size_t i = 0; i < inputs.inputs.size(); ++i) {
        if (inputs.firstFrame + i != kept.endFrame) continue;
        if (room.referee) room.referee->addInput(inputs.seat, static_cast<int>(kept.endFrame), inputs.inputs[i]);
        kept.recent.push_back(inputs.inputs[i]);
        ++kept.endFrame;
        kept.grewMs = nowMs_;
        kept.waitedFor = false;
        if (kept.recent.size() > static_cast<std::size_t>(kMaxInputFrames)) kept.recent.pop_front();
    }
}

// No honest machine plays faster than sixty frames a second: inputs for
// frames far past what the time since the start allows are made up.
bool RoomServer::beyondClock(const Room& room, const Inputs& inputs) const {
    const std::uint64_t allowed = (nowMs_ - room.startedMs) * 60 / 1000 + kFramesAheadOfClock;
    return std::uint64_t{inputs.firstFrame} + inputs.inputs.size() > allowed;
}

// The referee steps what is now known; a machine whose checksum differs from
// its own is told and let go (a computer plays its seats on, as for anyone
// who leaves), and the others play on. A false checksum so costs only the
// machine that sent it.
void RoomServer::judge(Room& room) {
    const int frame = room.referee->stepKnown();
    std::vector<PeerId> outOfStep;
    for (Member& member : room.members) {
        std::erase_if(member.claims, [&](const Claim& claim) {
            if (static_cast<int>(claim.frame) > frame) return false;
            const std::optional<std::uint64_t> own = room.referee->checksumAfter(static_cast<int>(claim.frame));
            counters_.judged += own ? 1 : 0;
            if (own && *own != claim.value) outOfStep.push_back(member.peer);
            return true;
        });
    }
    for (PeerId peer : outOfStep) {
        if (!clients_.contains(peer)) continue;  // named twice
        ++counters_.outOfStep;
        refuse(peer, Refusal::OutOfStep, true);
    }
}

// The others hear which seats are now empty; an empty room is closed, and so
// is one whose match has not started.
void RoomServer::leaveRoom(PeerId peer, Client& client) {
    if (!client.room) return;
    const auto it = rooms_.find(*client.room);
    client.room.reset();
    client.idleSinceMs = nowMs_;
    wakeBy(nowMs_ + limits_.idleTimeoutMs);
    if (it == rooms_.end()) return;
    Room& room = it->second;
    const auto self = std::find_if(room.members.begin(), room.members.end(),
                                   [&](const Member& member) { return member.peer == peer; });
    if (self == room.members.end()) return;
    const Member gone = *self;
    room.members.erase(self);
    // A room that never started cannot be joined in the gone member's seats,
    // so it closes; those still waiting in it are told, free to look again.
    if (!room.started) {
        for (const Member& member : room.members) {
            sendTo(member.peer, NetChannel::Control, Refused{Refusal::RoomClosed});
            const auto other = clients_.find(member.peer);
            if (other == clients_.end()) continue;
            other->second.room.reset();
            other->second.idleSinceMs = nowMs_;
        }
        rooms_.erase(it);
        return;
    }
    // The others get the leaver's last inputs, in case theirs were lost on
    // the way, and the frame from which a computer plays the seat.
    for (int seat = gone.firstSeat; seat < gone.firstSeat + gone.localSeats; ++seat) {
        const SeatInputs& kept = room.inputs[seat];
        const auto index = static_cast<std::uint8_t>(seat);
        if (room.referee) room.referee->seatToComputer(seat, static_cast<int>(kept.endFrame));
        for (const Member& member : room.members) {
            if (!kept.recent.empty()) {
                const auto first = static_cast<std::uint32_t>(kept.endFrame - kept.recent.size());
                sendTo(member.peer, NetChannel::Control,
                       Inputs{index, 0, first, std::vector<WireInput>(kept.recent.begin(), kept.recent.end())});
            }
            sendTo(member.peer, NetChannel::Control, SeatLeft{index, !client.saidGoodbye, kept.endFrame});
        }
    }
    if (room.members.empty()) {
        rooms_.erase(it);
        return;
    }
    if (room.referee) room.referee->stepKnown();
}

void RoomServer::refuse(PeerId peer, Refusal reason, bool thenDrop) {
    sendTo(peer, NetChannel::Control, Refused{reason});
    if (thenDrop) drop(peer);
}

void RoomServer::drop(PeerId peer) {
    transport_.disconnect(peer);
    disconnected(peer);
}

// Out of place, not undecodable: a few are forgiven (a message on its way
// when a room closed), many are not.
void RoomServer::malformed(PeerId peer, Client& client) {
    ++counters_.malformed;
    if (++client.malformed >= limits_.malformedLimit) offence(peer, client);
}

void RoomServer::offence(PeerId peer, Client& client) {
    if (addresses_.holdOff(client.address, nowMs_)) ++counters_.offenders;
    refuse(peer, Refusal::HeldOff, true);
}

void RoomServer::sendTo(PeerId peer, NetChannel channel, const Message& message) {
    transport_.send(peer, channel, encodeMessage(message));
}

const RoomServer::Member* RoomServer::memberPlaying(const Room& room, int seat) const {
    for (const Member& member : room.members)
        if (plays(member.firstSeat, member.localSeats, static_cast<std::uint8_t>(seat))) return &member;
    return nullptr;
}

// A seat whose inputs stopped while another's went on holds the match up:
// the others are told they wait for it, and if it stays silent its machine
// is let go and a computer plays on (as when a connection drops). A match
// everyone stopped sending for (it is over) waits for nobody.
void RoomServer::watchSilence(Room& room, std::uint64_t nowMs, std::vector<PeerId>& silent) {
    std::uint32_t furthest = 0;
    for (int seat = 0; seat < room.seats; ++seat)
        if (memberPlaying(room, seat) != nullptr) furthest = std::max(furthest, room.inputs[seat].endFrame);
    for (int seat = 0; seat < room.seats; ++seat) {
        SeatInputs& kept = room.inputs[seat];
        const Member* holder = memberPlaying(room, seat);
        if (holder == nullptr || kept.endFrame >= furthest) continue;
        const std::uint64_t quietMs = nowMs - kept.grewMs;
        if (quietMs >= limits_.handOverMs) {
            silent.push_back(holder->peer);
        } else if (quietMs >= limits_.waitNoticeMs && !kept.waitedFor) {
            kept.waitedFor = true;
            const auto left = static_cast<std::uint16_t>(std::min<std::uint64_t>(limits_.handOverMs - quietMs, 65535));
            for (const Member& member : room.members)
                if (member.peer != holder->peer)
                    sendTo(member.peer, NetChannel::Control, SeatWaiting{static_cast<std::uint8_t>(seat), left});
        }
    }
}

int RoomServer::shutDown() {
    const int told = clients();
    for (const auto& [peer, client] : clients_) {
        sendTo(peer, NetChannel::Control, Refused{Refusal::ShuttingDown});
        transport_.disconnect(peer);
    }
    clients_.clear();
    rooms_.clear();
    return told;
}

// Drops whoever waited too long, and notes when the next one will have.
void RoomServer::expire(std::uint64_t nowMs) {
    std::uint64_t next = nowMs + limits_.idleTimeoutMs;
    std::vector<PeerId> mute;  // never greeted: a stranger, dropped without a word
    std::vector<PeerId> idle;
    for (const auto& [peer, client] : clients_) {
        if (client.room) continue;
        const std::uint64_t due =
            client.greeted ? client.idleSinceMs + limits_.idleTimeoutMs : client.connectedMs + limits_.helloTimeoutMs;
        if (nowMs >= due) (client.greeted ? idle : mute).push_back(peer);
        next = std::min(next, due);
    }
    for (PeerId peer : mute) drop(peer);
    for (PeerId peer : idle) {
        ++counters_.idleDropped;
        refuse(peer, Refusal::Idle, true);
    }
    std::vector<PeerId> silent;
    for (auto& [code, room] : rooms_) {
        if (!room.started) continue;
        watchSilence(room, nowMs, silent);
        next = std::min(next, nowMs + kSilenceCheckMs);
    }
    for (PeerId peer : silent) {
        if (!clients_.contains(peer)) continue;  // silent in more than one seat
        ++counters_.handedOver;
        refuse(peer, Refusal::Silent, true);
    }
    std::vector<PeerId> waiting;
    for (const auto& [code, room] : rooms_) {
        if (room.started) continue;
        const std::uint64_t due = room.openedMs + limits_.lobbyTimeoutMs;
        if (nowMs >= due)
            for (const Member& member : room.members) waiting.push_back(member.peer);
        next = std::min(next, due);
    }
    for (PeerId peer : waiting) {
        auto it = clients_.find(peer);
        if (it != clients_.end()) leaveRoom(peer, it->second);
        drop(peer);
    }
    nextSweepMs_ = std::max(next, nowMs + 1);
}

// Millions of codes for at most a few thousand rooms: a free one is found
// at once; the bound only keeps the loop finite.
std::optional<RoomCode> RoomServer::freshCode() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        RoomCode code{};
        for (char& c : code) c = kRoomCodeLetters[draw() % kRoomCodeLetters.size()];
        if (!rooms_.contains(code)) return code;
    }
    return std::nullopt;
}

}  // namespace morvane
