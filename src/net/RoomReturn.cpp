// The meeting server when a machine comes back into its seats: the seats of
// a member whose connection went are held for it a while, with the inputs
// the others played meanwhile, and only the key the room gave it opens them.
#include <algorithm>

#include "net/RoomServer.h"

namespace morvane {

void RoomServer::rejoin(PeerId peer, Client& client, const Rejoin& request) {
    auto it = rooms_.find(request.code);
    // The old connection may not have been found gone yet: it goes now, and
    // its seats are held as for any connection lost.
    if (it != rooms_.end() && it->second.started) {
        const auto old = std::find_if(it->second.members.begin(), it->second.members.end(),
                                      [&](const Member& member) { return member.key == request.seatKey; });
        if (old != it->second.members.end()) {
            drop(old->peer);
            it = rooms_.find(request.code);
        }
    }
    Room* room = it != rooms_.end() && it->second.started ? &it->second : nullptr;
    std::optional<HeldSeats> held = room != nullptr ? takeHeld(*room, request.seatKey) : std::nullopt;
    // A wrong key is a guess like a wrong code.
    if (!held) return wrongCode(peer, client, Refusal::NoSuchRoom);
    Member back{peer, held->firstSeat, held->localSeats, held->key, held->player, {}};
    for (int seat = 0; seat < room->seats; ++seat) {
        if (back.plays(seat)) continue;
        const SeatInputs& kept = room->inputs[seat];
        if (request.confirmed < kept.oldestFrame()) {
            room->held.push_back(*held);
            ++counters_.refused;
            return refuse(peer, Refusal::SeatGone, false);
        }
    }
    // The computer stops where its frames end; the others hear of it before
    // the player's inputs reach them.
    for (int seat = back.firstSeat; seat < back.firstSeat + back.localSeats; ++seat) {
        SeatInputs& kept = room->inputs[seat];
        kept.turns.back().until = static_cast<std::int32_t>(kept.endFrame);
        kept.held = false;
        kept.grewMs = nowMs_;
        kept.waitedFor = false;
        if (room->referee) room->referee->seatToPlayer(seat, static_cast<int>(kept.endFrame));
        tellOthers(*room, kNoPeer, SeatBack{static_cast<std::uint8_t>(seat), kept.endFrame});
        tellWatchers(*room, SeatBack{static_cast<std::uint8_t>(seat), kept.endFrame});
    }
    room->members.push_back(back);
    client.room = request.code;
    ++counters_.returned;
    Rejoined rejoined{request.code, room->seats, back.firstSeat, back.localSeats, {}, {}};
    for (int seat = 0; seat < room->seats; ++seat) {
        const SeatInputs& kept = room->inputs[seat];
        rejoined.turns[seat] = kept.turns;
        if (kept.held) rejoined.settledUntil[seat] = kept.endFrame;
    }
    sendTo(peer, NetChannel::Control, rejoined);
    catchUp(peer, *room, back, request.confirmed);
    // Seats still away get the computer's frames as far as the one come back
    // will need them.
    giveComputerFrames(*room);
    transport_.setPatience(peer, Patience::Long);
}

std::optional<RoomServer::HeldSeats> RoomServer::takeHeld(Room& room, std::uint64_t key) {
    const auto it =
        std::find_if(room.held.begin(), room.held.end(), [&](const HeldSeats& held) { return held.key == key; });
    if (it == room.held.end()) return std::nullopt;
    const HeldSeats held = *it;
    room.held.erase(it);
    return held;
}

// Every other seat's inputs from the frame the machine had all of, in
// messages as long as any.
void RoomServer::catchUp(PeerId peer, const Room& room, const Member& back, std::uint32_t confirmed) {
    for (int seat = 0; seat < room.seats; ++seat) {
        if (back.plays(seat)) continue;
        const SeatInputs& kept = room.inputs[seat];
        for (std::uint32_t first = std::max(confirmed, kept.oldestFrame()); first < kept.endFrame;) {
            const std::uint32_t count = std::min<std::uint32_t>(kMaxInputFrames, kept.endFrame - first);
            const auto begin = kept.recent.begin() + static_cast<std::ptrdiff_t>(first - kept.oldestFrame());
            sendTo(peer, NetChannel::Control,
                   Inputs{static_cast<std::uint8_t>(seat), 0, first, std::vector<WireInput>(begin, begin + count)});
            first += count;
        }
    }
}

// Seats whose player did not come back in time are the computer's for good.
void RoomServer::releaseHolds(Room& room) {
    std::erase_if(room.held, [&](const HeldSeats& held) {
        if (nowMs_ < held.untilMs) return false;
        rateLeaver(room, held.player, held.firstSeat);
        for (int seat = held.firstSeat; seat < held.firstSeat + held.localSeats; ++seat) {
            SeatInputs& kept = room.inputs[seat];
            kept.held = false;
            tellOthers(room, kNoPeer, SeatHeld{static_cast<std::uint8_t>(seat), kept.endFrame, true});
        }
        return true;
    });
}

}  // namespace morvane
