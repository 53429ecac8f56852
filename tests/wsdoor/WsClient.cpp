// The tests' WebSocket client: blocking connect, then reads that never wait.
#include "WsClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace morvane::test {

// The receive buffer is set before connect because TCP agrees its window scaling during the
// handshake; a size of 0 or less leaves the system default.
WsClient::WsClient(std::uint16_t port, int receiveBytes) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    if (receiveBytes > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect, or a socket() that returned -1, only marks the client closed, so later
    // sends are dropped and reads return at once instead of the constructor failing.
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) closed_ = true;
    const int yes = 1;
    // Disables Nagle's algorithm so each small frame goes out at once rather than waiting to be
    // batched.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

WsClient::~WsClient() {
    // fd_ is -1 here only when socket() failed in the constructor.
    if (fd_ >= 0) close(fd_);
}

void WsClient::askUpgrade(const std::string& origin) {
    // The key is fixed; the server's Sec-WebSocket-Accept reply is never checked, only the status
    // line's code.
    std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!origin.empty()) request += "Origin: " + origin + "\r\n";
    // The empty line ends the headers, which the server needs before it answers.
    request += "\r\n";
    sendRaw({reinterpret_cast<const std::uint8_t*>(request.data()), request.size()});
}

bool WsClient::upgraded() {
    readAvailable();
    return upgraded_;
}

void WsClient::sendRaw(std::span<const std::uint8_t> bytes) {
    // A short send counts as failure, like an error. MSG_NOSIGNAL makes a write to a dropped peer
    // return an error instead of raising SIGPIPE.
    if (!closed_ && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        closed_ = true;
}

void WsClient::sendFrame(Opcode opcode, std::span<const std::uint8_t> payload, bool masked, bool final) {
    // First byte: FIN as 0x80 plus the opcode in the low four bits, e.g. a final Binary frame
    // gives 0x82 and a non-final one 0x02.
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>((final ? 0x80 : 0) | opcode)};
    const std::uint8_t maskBit = masked ? 0x80 : 0;
    // Lengths up to 125 fit in the second byte; longer ones use the marker 126 and a 16-bit
    // big-endian length, e.g. 300 bytes gives 0xFE, 0x01, 0x2C when masked.
    if (payload.size() < 126) {
        frame.push_back(static_cast<std::uint8_t>(maskBit | payload.size()));
    } else {
        frame.push_back(static_cast<std::uint8_t>(maskBit | 126));
        frame.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        frame.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    // Each payload byte is XORed with mask[i % 4], e.g. byte 6 with 0x56; unmasked frames send the
    // payload as is.
    const std::uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked) frame.insert(frame.end(), mask, mask + 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        frame.push_back(static_cast<std::uint8_t>(payload[i] ^ (masked ? mask[i % 4] : 0)));
    sendRaw(frame);
}

// Messages always go out as one masked, final Binary frame.
void WsClient::send(const Message& message) { sendFrame(Binary, encodeMessage(message)); }

std::vector<Message> WsClient::take() {
    readAvailable();
    // Leaves messages_ empty, so each message is returned by exactly one call.
    return std::exchange(messages_, {});
}

bool WsClient::closed() {
    readAvailable();
    return closed_;
}

void WsClient::readAvailable() {
    std::uint8_t chunk[4096];
    while (!closed_) {
        // MSG_DONTWAIT makes recv return EAGAIN or EWOULDBLOCK instead of blocking, which ends the
        // loop once the socket is drained. A return of 0 means the server shut the connection.
        const ssize_t length = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (length == 0 || (length < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
        if (length <= 0) break;
        buffer_.insert(buffer_.end(), chunk, chunk + length);
    }
    // The status line is parsed once, after the blank line that ends the answer; if the code is
    // not 101, status_ is kept but frames are never parsed.
    if (!upgraded_ && status_.empty()) {
        const std::string_view text(reinterpret_cast<const char*>(buffer_.data()), buffer_.size());
        const std::size_t end = text.find("\r\n\r\n");
        if (end == std::string_view::npos) return;
        status_ = std::string(text.substr(0, text.find("\r\n")));
        // The spaces match the code field of a line like "HTTP/1.1 101 Switching Protocols".
        upgraded_ = status_.find(" 101 ") != std::string::npos;
        // Only the answer's headers are removed, so frames that arrived in the same read stay for
        // parseFrames.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(end + 4));
    }
    if (upgraded_) parseFrames();
}

// The server's frames are never masked, and ours stay under 64 KB.
void WsClient::parseFrames() {
    // An incomplete frame returns and leaves its bytes for the next read.
    while (buffer_.size() >= 2) {
        const std::uint8_t opcode = buffer_[0] & 0x0F;
        // The mask bit is dropped; the low seven bits are the length or the 126 marker.
        std::size_t length = buffer_[1] & 0x7F;
        std::size_t header = 2;
        if (length == 126) {
            if (buffer_.size() < 4) return;
            // For example, bytes 0x01 and 0x2C give a length of 300.
            length = static_cast<std::size_t>(buffer_[2] << 8 | buffer_[3]);
            header = 4;
        }
        if (buffer_.size() < header + length) return;
        const std::vector<std::uint8_t> payload(buffer_.begin() + static_cast<std::ptrdiff_t>(header),
                                                buffer_.begin() + static_cast<std::ptrdiff_t>(header + length));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(header + length));
        // Pings are answered with a masked Pong that carries the same payload.
        if (opcode == Ping) sendFrame(Pong, payload);
        if (opcode == Close) closed_ = true;
        // Text and Continuation frames are dropped, as are Binary payloads that decodeMessage
        // rejects.
        if (opcode == Binary)
            if (std::optional<Message> message = decodeMessage(payload)) messages_.push_back(std::move(*message));
    }
}

}  // namespace morvane::test
