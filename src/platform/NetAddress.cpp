// Parsing of "host:port" as players type it and setting.ini holds it.
#include <cctype>
#include <charconv>

#include "platform/NetTransport.h"

namespace morvane {

namespace {

// The whole text must be one unsigned decimal number up to 65535; empty text, a sign or trailing
// characters give nothing.
std::optional<std::uint16_t> portOf(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool plainHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':')) return false;
    return true;
}

}  // namespace

std::optional<NetAddress> parseNetAddress(const std::string& text, std::uint16_t defaultPort, bool anyPort) {
    std::string_view rest = text;
    std::string_view host;
    std::string_view port;
    // "[::1]:7000" gives host ::1 and port 7000, and "[::1]" takes the default port. "[::1]:" or
    // anything but a colon after the bracket is refused.
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
        if (rest == ":") return std::nullopt;
        if (!rest.empty()) port = rest.substr(1);
    } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos && rest.find(':') == colon) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty()) return std::nullopt;
    } else {
        host = rest;  // a bare name, or a bare IPv6 address without a port
    }
    if (!plainHost(host)) return std::nullopt;
    // A missing port takes defaultPort, which is refused like a typed 0 unless anyPort.
    std::optional<std::uint16_t> number = port.empty() ? std::optional<std::uint16_t>(defaultPort) : portOf(port);
    if (!number || (*number == 0 && !anyPort)) return std::nullopt;
    return NetAddress{std::string(host), *number};
}

std::optional<std::string> addressProblem(const NetAddress& address) {
    // A colon reaches the host only through brackets or a text with several colons, so it marks an
    // IPv6 address; the message puts it back in brackets.
    if (address.host.find(':') == std::string::npos) return std::nullopt;
    return "[" + address.host + "]:" + std::to_string(address.port) +
           " is an IPv6 address; online play speaks IPv4 only. Use the server's IPv4 address or name.";
}

}  // namespace morvane
