// The meeting server during a match: what a member's inputs and checksums
// may be, how they pass on to the others, the referee's verdicts, and the
// seats the others wait for.
#include <algorithm>

#include "core/Buttons.h"
#include "net/RoomServer.h"

namespace morvane {

RoomServer::Room* RoomServer::roomOf(const Client& client) {
    const auto found = client.room ? rooms_.find(*client.room) : rooms_.end();
    return found != rooms_.end() ? &found->second : nullptr;
}

// Only a member of a started room speaks for its own seats.
RoomServer::Member* RoomServer::seatHolder(PeerId peer, Room& room, std::uint8_t seat) {
    if (!room.started) return nullptr;
    const auto self = std::find_if(room.members.begin(), room.members.end(),
                                   [&](const Member& member) { return member.peer == peer; });
    return self != room.members.end() && self->plays(seat) ? &*self : nullptr;
}

void RoomServer::takeInputs(PeerId peer, Client& client, const Inputs& inputs, const std::vector<std::uint8_t>& data) {
    Room* room = roomOf(client);
    if (room == nullptr || seatHolder(peer, *room, inputs.seat) == nullptr || beyondClock(*room, inputs) ||
        seatsComputer(*room, inputs))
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
    const SeatInputs& kept = room.inputs[inputs.seat];
    for (std::size_t i = 0; i < inputs.inputs.size(); ++i)
        if (inputs.firstFrame + i == kept.endFrame) keepInput(room, inputs.seat, inputs.inputs[i]);
    giveComputerFrames(room);
}

void RoomServer::keepInput(Room& room, int seat, WireInput input) {
    SeatInputs& kept = room.inputs[seat];
    if (room.referee) room.referee->addInput(seat, static_cast<int>(kept.endFrame), input);
    keepHistory(room, seat, input);
    kept.recent.push_back(input);
    ++kept.endFrame;
    kept.grewMs = nowMs_;
    kept.waitedFor = false;
    if (kept.recent.size() > kKeptFrames) kept.recent.pop_front();
}

// A computer's frames are the server's to give: empty inputs a little ahead
// of the furthest player, so that the referee (and the others, for a seat
// whose player may come back) know them for certain as far as that, and no
// further than a returning player could take the seat back at.
void RoomServer::giveComputerFrames(Room& room) {
    std::optional<std::uint32_t> furthest;
    for (int seat = 0; seat < room.seats; ++seat)
        if (memberPlaying(room, seat) != nullptr) furthest = std::max(furthest.value_or(0), room.inputs[seat].endFrame);
    if (!furthest) return;
    for (int seat = 0; seat < room.seats; ++seat) {
        SeatInputs& kept = room.inputs[seat];
        if (!kept.computerPlays() || kept.endFrame >= *furthest + kComputerLead / 2) continue;
        while (kept.endFrame < *furthest + kComputerLead) keepInput(room, seat, {});
        if (kept.held) tellOthers(room, kNoPeer, SeatHeld{static_cast<std::uint8_t>(seat), kept.endFrame, false});
    }
}

// C and D seat computers in the join; a quick match is between its two
// players alone, and a machine that asks for a computer there is not honest.
bool RoomServer::seatsComputer(const Room& room, const Inputs& inputs) const {
    if (!room.rated) return false;
    return std::any_of(inputs.inputs.begin(), inputs.inputs.end(),
                       [](const WireInput& input) { return ((input.held | input.taps) & (BTN_C | BTN_D)) != 0; });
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
    afterSteps(room);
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
        const auto named = clients_.find(peer);
        if (named == clients_.end()) continue;  // named twice
        named->second.mayReturn = false;
        ++counters_.outOfStep;
        refuse(peer, Refusal::OutOfStep, true);
    }
}

const RoomServer::Member* RoomServer::memberPlaying(const Room& room, int seat) const {
    for (const Member& member : room.members)
        if (member.plays(seat)) return &member;
    return nullptr;
}

// A seat whose inputs stopped while another's went on holds the match up:
// the others are told they wait for it, and if it stays silent its machine
// is let go and a computer plays on (as when a connection drops). A match
// everyone stopped sending for (it is over) waits for nobody.
void RoomServer::watchSilence(Room& room, std::vector<PeerId>& silent) {
    std::uint32_t furthest = 0;
    for (int seat = 0; seat < room.seats; ++seat)
        if (memberPlaying(room, seat) != nullptr) furthest = std::max(furthest, room.inputs[seat].endFrame);
    for (int seat = 0; seat < room.seats; ++seat) {
        SeatInputs& kept = room.inputs[seat];
        const Member* holder = memberPlaying(room, seat);
        if (holder == nullptr || kept.endFrame >= furthest) continue;
        const std::uint64_t quietMs = nowMs_ - kept.grewMs;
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

}  // namespace morvane
