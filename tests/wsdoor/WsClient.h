// A WebSocket client of the tests' own over a TCP socket on 127.0.0.1: small
// enough to send what a well-behaved library never would (text frames,
// unmasked frames, oversized messages) and to stop reading at will.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/Messages.h"

namespace morvane::test {

class WsClient {
public:
    // Connects to 127.0.0.1:port; a receive buffer of `receiveBytes` when not 0.
    explicit WsClient(std::uint16_t port, int receiveBytes = 0);
    ~WsClient();
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    // Sends the upgrade request, with an Origin header unless `origin` is empty.
    void askUpgrade(const std::string& origin = {});
    // Reads what has come; after askUpgrade, true once the answer was 101.
    bool upgraded();
    // The answer's status line, once it came.
    const std::string& status() const { return status_; }

    enum Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };
    void sendFrame(Opcode opcode, std::span<const std::uint8_t> payload, bool masked = true, bool final = true);
    void sendRaw(std::span<const std::uint8_t> bytes);
    void send(const Message& message);

    // Reads what has come (answering pings) and returns the messages in it.
    std::vector<Message> take();
    // True once the server closed the connection (or sent a close frame).
    bool closed();

private:
    void readAvailable();
    void parseFrames();

    int fd_ = -1;
    std::string status_;
    bool upgraded_ = false;
    bool closed_ = false;
    std::vector<std::uint8_t> buffer_;
    std::vector<Message> messages_;
};

}  // namespace morvane::test
