// The honest pair: greeting and meeting as the game's own online page does.
#include "HonestPair.h"

#include <cstdio>

namespace morvane {

bool HonestPair::start(std::string& error) {
    for (Player& player : players_) {
        player.transport = EnetTransport::client(1, error);
        if (!player.transport) return false;
    }
    players_[0].server = players_[0].transport->connect(server_);
    return players_[0].server != kNoPeer;
}

void HonestPair::greet(int index) {
    Player& player = players_[index];
    player.transport->send(player.server, NetChannel::Control,
                           encodeMessage(Hello{kProtocolVersion, MORVANE_VERSION, rulesHash_}));
    const Message next = index == 0 ? Message{CreateRoom{2, 1, std::nullopt}} : Message{JoinRoom{*code_, 1}};
    player.transport->send(player.server, NetChannel::Control, encodeMessage(next));
}

void HonestPair::handle(int index, const NetEvent& event) {
    if (event.kind == NetEvent::Kind::Connected) return greet(index);
    if (event.kind == NetEvent::Kind::Disconnected) {
        failed_ = true;
        return;
    }
    const std::optional<Message> message = decodeMessage(event.data);
    if (!message) return;
    if (const auto* joined = std::get_if<RoomJoined>(&*message); joined && index == 0 && !code_) {
        code_ = joined->code;
        players_[1].server = players_[1].transport->connect(server_);
    } else if (std::holds_alternative<MatchStart>(*message)) {
        started_[index] = true;
    } else if (const auto* refused = std::get_if<Refused>(&*message)) {
        std::fprintf(stderr, "morvane-hostile: an honest player was refused: %s\n",
                     refusalText(refused->reason).c_str());
        failed_ = true;
    }
}

void HonestPair::step() {
    for (int index = 0; index < 2; ++index) {
        Player& player = players_[index];
        if (player.server == kNoPeer) continue;
        for (int events = 0; events < 100; ++events) {
            std::optional<NetEvent> event = player.transport->poll();
            if (!event) break;
            handle(index, *event);
        }
    }
}

}  // namespace morvane
