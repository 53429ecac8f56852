#include "net/RoomServer.h"

#include <algorithm>

namespace morvane {

RoomServer::RoomServer(NetTransport& transport, ServerIdentity identity, ServerLimits limits, std::uint64_t seed,
                       RefereeMaker referee, Ladder* ladder)
    : transport_(transport),
      identity_(std::move(identity)),
      limits_(limits),
      random_(seed),
      makeReferee_(std::move(referee)),
      ladder_(ladder),
      queue_(limits.queue),
      addresses_(AddressRules{limits.perAddress, limits.wrongCodes, limits.holdOffMs}) {}

void RoomServer::serve(std::uint64_t nowMs) {
    nowMs_ = nowMs;
    // Bounded like every loop here: a flood cannot keep the server in one call.
    for (int handled = 0; handled < 100000; ++handled) {
        std::optional<NetEvent> event = transport_.poll();
        if (!event) break;
        switch (event->kind) {
            case NetEvent::Kind::Connected: connected(event->peer); break;
            case NetEvent::Kind::Disconnected: disconnected(event->peer); break;
            case NetEvent::Kind::Received: received(event->peer, event->channel, event->data); break;
        }
    }
    if (queue_.waiting() >= 2 && nowMs >= nextPairingMs_) pairQueue();
    if (nowMs >= nextSweepMs_) expire();
}

void RoomServer::connected(PeerId peer) {
    const std::string address = transport_.addressOf(peer);
    const AddressBook::Admission admission = static_cast<int>(clients_.size()) >= limits_.maxClients
                                                 ? AddressBook::Admission::Full
                                                 : addresses_.admit(address, nowMs_);
    if (admission != AddressBook::Admission::Admitted) {
        ++(admission == AddressBook::Admission::HeldOff ? counters_.heldOff : counters_.refused);
        sendTo(peer, NetChannel::Control,
               Refused{admission == AddressBook::Admission::HeldOff ? Refusal::HeldOff : Refusal::ServerFull});
        transport_.disconnect(peer);
        return;
    }
    Client client;
    client.address = address;
    client.connectedMs = nowMs_;
    client.control = TokenBucket(limits_.control, nowMs_);
    client.inputs = TokenBucket(limits_.inputs, nowMs_);
    clients_[peer] = std::move(client);
    wakeBy(nowMs_ + limits_.helloTimeoutMs);
}

void RoomServer::disconnected(PeerId peer) {
    const auto it = clients_.find(peer);
    if (it == clients_.end()) return;
    leaveRoom(peer, it->second);
    queue_.remove(peer);
    stopWatching(peer, it->second);
    addresses_.release(it->second.address, nowMs_);
    clients_.erase(it);
}

// Every message costs a token of its channel's bucket, before it is even
// decoded: a flood is cut off by what it is, not by what it says.
void RoomServer::received(PeerId peer, NetChannel channel, const std::vector<std::uint8_t>& data) {
    const auto it = clients_.find(peer);
    if (it == clients_.end()) return;
    Client& client = it->second;
    TokenBucket& bucket = channel == NetChannel::Inputs ? client.inputs : client.control;
    if (!bucket.take(nowMs_)) {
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
    if (const auto* back = std::get_if<Rejoin>(&message); back && !client.room) return rejoin(peer, client, *back);
    const bool free = !client.room && !client.watching && !queue_.contains(peer);
    if (std::holds_alternative<QuickMatch>(message) && free) return joinQueue(peer, client);
    if (const auto* watch = std::get_if<Watch>(&message); watch && free) return this->watch(peer, client, *watch);
    if (std::holds_alternative<AskRatings>(message) && channel == NetChannel::Control) return sendRatings(peer, client);
    if (std::holds_alternative<StartEarly>(message)) return startEarly(peer, client);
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
        queue_.remove(peer);
        stopWatching(peer, client);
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
    client.player = {hello.player, hello.name};
    client.rating = ratingOf(client.player);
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
    const std::uint64_t key = draw();
    room.members.push_back({peer, 0, request.localSeats, key, client.player, {}});
    client.room = code;
    ++counters_.roomsOpened;
    sendTo(peer, NetChannel::Control, RoomJoined{*code, request.seats, 0, request.localSeats, key});
    tellMembers(room);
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
        return refuse(peer, room.started ? Refusal::MatchBegun : Refusal::RoomFull, false);
    }
    const auto first = static_cast<std::uint8_t>(taken);
    const std::uint64_t key = draw();
    room.members.push_back({peer, first, request.localSeats, key, client.player, {}});
    client.room = request.code;
    sendTo(peer, NetChannel::Control, RoomJoined{request.code, room.seats, first, request.localSeats, key});
    // Those who came before count who is still missing.
    tellOthers(room, peer, RoomSeats{static_cast<std::uint8_t>(first + request.localSeats)});
    tellMembers(room);
    startIfFull(room);
}

void RoomServer::wrongCode(PeerId peer, Client& client, Refusal reason) {
    ++counters_.wrongCodes;
    if (!addresses_.guessedWrong(client.address, nowMs_)) return offence(peer, client);
    ++counters_.refused;
    refuse(peer, reason, false);
}

// Only the host, before the start, with someone besides its own players:
// the match then has the seats taken, and computers may join in the rest.
void RoomServer::startEarly(PeerId peer, Client& client) {
    Room* room = roomOf(client);
    if (room == nullptr || room->started || room->rated || room->members.front().peer != peer)
        return malformed(peer, client);
    int taken = 0;
    for (const Member& member : room->members) taken += member.localSeats;
    if (taken < kMinSeats || room->members.size() < 2) return malformed(peer, client);
    room->seats = static_cast<std::uint8_t>(taken);
    startIfFull(*room);
}

void RoomServer::startIfFull(Room& room) {
    int taken = 0;
    for (const Member& member : room.members) taken += member.localSeats;
    if (taken < room.seats) return;
    room.started = true;
    room.startedMs = nowMs_;
    ++counters_.matchesStarted;
    const MatchStart start{static_cast<std::uint32_t>(draw()), room.seats};
    room.start = start;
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
    // A machine whose connection went (not one that said goodbye or was let
    // go for a fault) may come back into its seats for a while; a seat's
    // last departure a player may come back from is its last turn but one.
    const bool held = client.mayReturn && !client.saidGoodbye &&
                      room.inputs[gone.firstSeat].turns.size() + 1 < static_cast<std::size_t>(kMaxComputerTurns);
    if (!held) rateLeaver(room, gone.player, gone.firstSeat);
    // The others get the leaver's last inputs, in case theirs were lost on
    // the way, and the frame from which a computer plays the seat.
    for (int seat = gone.firstSeat; seat < gone.firstSeat + gone.localSeats; ++seat) {
        SeatInputs& kept = room.inputs[seat];
        const auto index = static_cast<std::uint8_t>(seat);
        kept.turns.push_back({static_cast<std::int32_t>(kept.endFrame), std::nullopt});
        kept.held = held;
        if (room.referee) room.referee->seatToComputer(seat, static_cast<int>(kept.endFrame));
        const std::size_t tail = std::min<std::size_t>(kept.recent.size(), kMaxInputFrames);
        for (const Member& member : room.members) {
            if (tail > 0)
                sendTo(member.peer, NetChannel::Control,
                       Inputs{index, 0, kept.endFrame - static_cast<std::uint32_t>(tail),
                              std::vector<WireInput>(kept.recent.end() - static_cast<std::ptrdiff_t>(tail),
                                                     kept.recent.end())});
            sendTo(member.peer, NetChannel::Control, SeatLeft{index, !client.saidGoodbye, kept.endFrame, held});
        }
        // Spectators see only what stands: for them the computer plays on
        // whether or not the player may come back.
        tellWatchers(room, SeatLeft{index, !client.saidGoodbye, kept.endFrame, false});
    }
    if (held) {
        room.held.push_back({gone.key, gone.firstSeat, gone.localSeats, nowMs_ + limits_.returnMs, gone.player});
        wakeBy(nowMs_ + limits_.returnMs);
    }
    // A room with nobody in it lives on only for those who may come back,
    // and only while the last to go may come back too: once they said
    // goodbye, the match is over.
    if (room.members.empty() && (room.held.empty() || client.saidGoodbye)) {
        closeRoom(it);
        return;
    }
    tellMembers(room);
    giveComputerFrames(room);
    if (!room.referee) return;
    room.referee->stepKnown();
    afterSteps(room);
}

// The match is over for everyone: spectators are told, and the room goes.
void RoomServer::closeRoom(std::map<RoomCode, Room>::iterator it) {
    Room& room = it->second;
    tellWatchers(room, Leave{});
    for (const Watcher& watcher : room.watchers) {
        const auto named = clients_.find(watcher.peer);
        if (named == clients_.end()) continue;
        named->second.watching.reset();
        named->second.idleSinceMs = nowMs_;
    }
    for (const SeatHistory& seat : room.history) historyBytes_ -= seat.runs.capacity() * sizeof(seat.runs[0]);
    rooms_.erase(it);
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
    client.mayReturn = false;
    if (addresses_.holdOff(client.address, nowMs_)) ++counters_.offenders;
    refuse(peer, Refusal::HeldOff, true);
}

void RoomServer::sendTo(PeerId peer, NetChannel channel, const Message& message) {
    transport_.send(peer, channel, encodeMessage(message));
}

void RoomServer::tellOthers(const Room& room, PeerId except, const Message& message) {
    const std::vector<std::uint8_t> bytes = encodeMessage(message);
    for (const Member& member : room.members)
        if (member.peer != except) transport_.send(member.peer, NetChannel::Control, bytes);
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
void RoomServer::expire() {
    std::uint64_t next = nowMs_ + limits_.idleTimeoutMs;
    std::vector<PeerId> mute;  // never greeted: a stranger, dropped without a word
    std::vector<PeerId> idle;
    for (const auto& [peer, client] : clients_) {
        if (client.room || client.watching || queue_.contains(peer)) continue;
        const std::uint64_t due =
            client.greeted ? client.idleSinceMs + limits_.idleTimeoutMs : client.connectedMs + limits_.helloTimeoutMs;
        if (nowMs_ >= due) (client.greeted ? idle : mute).push_back(peer);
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
        watchSilence(room, silent);
        releaseHolds(room);
        next = std::min(next, nowMs_ + kSilenceCheckMs);
    }
    for (auto it = rooms_.begin(); it != rooms_.end();) {
        const auto here = it++;
        const Room& room = here->second;
        if (room.started && room.members.empty() && room.held.empty()) closeRoom(here);
    }
    for (PeerId peer : silent) {
        if (!clients_.contains(peer)) continue;  // silent in more than one seat
        ++counters_.handedOver;
        refuse(peer, Refusal::Silent, true);
    }
    std::vector<PeerId> waiting;
    for (auto& [code, room] : rooms_) {
        if (room.started) continue;
        const std::uint64_t due = room.openedMs + limits_.lobbyTimeoutMs;
        if (nowMs_ >= due)
            for (const Member& member : room.members) waiting.push_back(member.peer);
        next = std::min(next, due);
        // The pings in the lobby's list are kept fresh.
        if (nowMs_ >= room.membersToldMs + kMembersEveryMs) tellMembers(room);
        next = std::min(next, room.membersToldMs + kMembersEveryMs);
    }
    for (PeerId peer : waiting) {
        auto it = clients_.find(peer);
        if (it != clients_.end()) leaveRoom(peer, it->second);
        drop(peer);
    }
    nextSweepMs_ = std::max(next, nowMs_ + 1);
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
