#include "net/RoomServer.h"

#include <algorithm>

namespace morvane {

namespace {

// Which seat a member plays, if any.
bool plays(std::uint8_t firstSeat, std::uint8_t localSeats, std::uint8_t seat) {
    return seat >= firstSeat && seat < firstSeat + localSeats;
}

}  // namespace

RoomServer::RoomServer(NetTransport& transport, ServerIdentity identity, ServerLimits limits, std::uint64_t seed)
    : transport_(transport), identity_(std::move(identity)), limits_(limits), random_(seed) {}

void RoomServer::serve(std::uint64_t nowMs) {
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
    expire(nowMs);
}

void RoomServer::connected(PeerId peer, std::uint64_t nowMs) {
    const std::string address = transport_.addressOf(peer);
    if (static_cast<int>(clients_.size()) >= limits_.maxClients || perAddress_[address] >= limits_.perAddress) {
        ++counters_.refused;
        refuse(peer, Refusal::ServerFull, true);
        return;
    }
    ++perAddress_[address];
    clients_[peer] = Client{address, nowMs, false, false, 0, std::nullopt};
}

void RoomServer::disconnected(PeerId peer) {
    const auto it = clients_.find(peer);
    if (it == clients_.end()) return;
    leaveRoom(peer, it->second);
    if (--perAddress_[it->second.address] <= 0) perAddress_.erase(it->second.address);
    clients_.erase(it);
}

void RoomServer::received(PeerId peer, NetChannel channel, const std::vector<std::uint8_t>& data, std::uint64_t nowMs) {
    const auto it = clients_.find(peer);
    if (it == clients_.end()) return;
    Client& client = it->second;
    const std::optional<Message> message = decodeMessage(data);
    if (!message) return malformed(peer, client);
    if (!client.greeted) {
        if (const auto* hello = std::get_if<Hello>(&*message)) return greet(peer, client, *hello);
        return malformed(peer, client);
    }
    if (const auto* create = std::get_if<CreateRoom>(&*message); create && !client.room)
        return openRoom(peer, client, *create, nowMs);
    if (const auto* join = std::get_if<JoinRoom>(&*message); join && !client.room) return joinRoom(peer, client, *join);
    if (const auto* inputs = std::get_if<Inputs>(&*message); inputs && channel == NetChannel::Inputs) {
        if (relay(peer, client, channel, inputs->seat, data)) keepInputs(client, *inputs);
        return;
    }
    if (const auto* checksum = std::get_if<Checksum>(&*message); checksum && channel == NetChannel::Control) {
        relay(peer, client, channel, checksum->seat, data);
        return;
    }
    if (const auto* ping = std::get_if<Ping>(&*message)) return sendTo(peer, NetChannel::Control, Pong{ping->timeMs});
    if (std::holds_alternative<Leave>(*message)) {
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
}

void RoomServer::openRoom(PeerId peer, Client& client, const CreateRoom& request, std::uint64_t nowMs) {
    if (request.code && rooms_.contains(*request.code)) {
        ++counters_.refused;
        return refuse(peer, Refusal::CodeTaken, false);
    }
    const std::optional<RoomCode> code = request.code ? request.code : freshCode();
    if (static_cast<int>(rooms_.size()) >= limits_.maxRooms || !code) {
        ++counters_.refused;
        return refuse(peer, Refusal::ServerFull, false);
    }
    Room& room = rooms_[*code];
    room.seats = request.seats;
    room.openedMs = nowMs;
    room.members.push_back({peer, 0, request.localSeats});
    client.room = code;
    ++counters_.roomsOpened;
    sendTo(peer, NetChannel::Control, RoomJoined{*code, request.seats, 0, request.localSeats});
    startIfFull(room);
}

void RoomServer::joinRoom(PeerId peer, Client& client, const JoinRoom& request) {
    const auto it = rooms_.find(request.code);
    if (it == rooms_.end()) {
        ++counters_.refused;
        return refuse(peer, Refusal::NoSuchRoom, false);
    }
    Room& room = it->second;
    int taken = 0;
    for (const Member& member : room.members) taken = std::max(taken, member.firstSeat + member.localSeats);
    if (room.started || taken + request.localSeats > room.seats) {
        ++counters_.refused;
        return refuse(peer, Refusal::RoomFull, false);
    }
    const auto first = static_cast<std::uint8_t>(taken);
    room.members.push_back({peer, first, request.localSeats});
    client.room = request.code;
    sendTo(peer, NetChannel::Control, RoomJoined{request.code, room.seats, first, request.localSeats});
    startIfFull(room);
}

void RoomServer::startIfFull(Room& room) {
    int taken = 0;
    for (const Member& member : room.members) taken += member.localSeats;
    if (taken < room.seats) return;
    room.started = true;
    ++counters_.matchesStarted;
    const MatchStart start{static_cast<std::uint32_t>(draw()), room.seats};
    for (const Member& member : room.members) sendTo(member.peer, NetChannel::Control, start);
}

// Only a member of a started room speaks for its own seats; the packet goes
// on to the others as it came.
bool RoomServer::relay(PeerId peer, const Client& client, NetChannel channel, std::uint8_t seat,
                       const std::vector<std::uint8_t>& data) {
    const auto found = client.room ? rooms_.find(*client.room) : rooms_.end();
    const Room* room = found != rooms_.end() ? &found->second : nullptr;
    const auto self = room != nullptr ? std::find_if(room->members.begin(), room->members.end(),
                                                     [&](const Member& member) { return member.peer == peer; })
                                      : std::vector<Member>::const_iterator{};
    if (room == nullptr || !room->started || self == room->members.end() ||
        !plays(self->firstSeat, self->localSeats, seat)) {
        malformed(peer, clients_.at(peer));
        return false;
    }
    for (const Member& member : room->members) {
        if (member.peer == peer) continue;
        if (transport_.send(member.peer, channel, data)) ++counters_.relayed;
    }
    return true;
}

// Packets repeat what was not yet acknowledged, so they overlap: only the
// frames that follow on from what is kept are added.
void RoomServer::keepInputs(const Client& client, const Inputs& inputs) {
    SeatInputs& kept = rooms_.at(*client.room).inputs[inputs.seat];
    for (std::size_t i = 0; i < inputs.inputs.size(); ++i) {
        if (inputs.firstFrame + i != kept.endFrame) continue;
        kept.recent.push_back(inputs.inputs[i]);
        ++kept.endFrame;
        if (kept.recent.size() > static_cast<std::size_t>(kMaxInputFrames)) kept.recent.pop_front();
    }
}

// The others hear which seats are now empty; an empty room is closed, and so
// is one whose match has not started.
void RoomServer::leaveRoom(PeerId peer, Client& client) {
    if (!client.room) return;
    const auto it = rooms_.find(*client.room);
    client.room.reset();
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
            if (other != clients_.end()) other->second.room.reset();
        }
        rooms_.erase(it);
        return;
    }
    // The others get the leaver's last inputs, in case theirs were lost on
    // the way, and the frame from which a computer plays the seat.
    for (int seat = gone.firstSeat; seat < gone.firstSeat + gone.localSeats; ++seat) {
        const SeatInputs& kept = room.inputs[seat];
        const auto index = static_cast<std::uint8_t>(seat);
        for (const Member& member : room.members) {
            if (!kept.recent.empty()) {
                const auto first = static_cast<std::uint32_t>(kept.endFrame - kept.recent.size());
                sendTo(member.peer, NetChannel::Control,
                       Inputs{index, 0, first, std::vector<WireInput>(kept.recent.begin(), kept.recent.end())});
            }
            sendTo(member.peer, NetChannel::Control, SeatLeft{index, !client.saidGoodbye, kept.endFrame});
        }
    }
    if (room.members.empty()) rooms_.erase(it);
}

void RoomServer::refuse(PeerId peer, Refusal reason, bool thenDrop) {
    sendTo(peer, NetChannel::Control, Refused{reason});
    if (!thenDrop) return;
    transport_.disconnect(peer);
    disconnected(peer);
}

void RoomServer::malformed(PeerId peer, Client& client) {
    ++counters_.malformed;
    if (++client.malformed < limits_.malformedLimit) return;
    transport_.disconnect(peer);
    disconnected(peer);
}

void RoomServer::sendTo(PeerId peer, NetChannel channel, const Message& message) {
    transport_.send(peer, channel, encodeMessage(message));
}

void RoomServer::expire(std::uint64_t nowMs) {
    std::vector<PeerId> silent;
    for (const auto& [peer, client] : clients_)
        if (!client.greeted && nowMs - client.connectedMs > limits_.helloTimeoutMs) silent.push_back(peer);
    for (PeerId peer : silent) {
        transport_.disconnect(peer);
        disconnected(peer);
    }
    std::vector<PeerId> waiting;
    for (const auto& [code, room] : rooms_)
        if (!room.started && nowMs - room.openedMs > limits_.lobbyTimeoutMs)
            for (const Member& member : room.members) waiting.push_back(member.peer);
    for (PeerId peer : waiting) {
        auto it = clients_.find(peer);
        if (it != clients_.end()) leaveRoom(peer, it->second);
        transport_.disconnect(peer);
        disconnected(peer);
    }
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
