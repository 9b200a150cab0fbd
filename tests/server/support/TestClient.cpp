/*
 * Calls a test server over blocking HTTP and WebSocket connections. Each HTTP call opens its own
 * connection, sends one request, reads one answer and drops the connection; a failure on the way
 * gives status 0. SignIn chains two such calls to get the id and token that RoomSocket::Hello then
 * presents. A RoomSocket keeps one connection: the handshake sets open_, and Next or Drain sets
 * closed_, after which Next and the sends give up at once. Flood and Drain work below the
 * WebSocket stream, on the bare socket.
 */
#include "tests/server/support/TestClient.h"

#include "protocol/RoomMessages.h"
#include "version/Version.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace turfswap::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;

namespace {
constexpr auto kIoTimeout = std::chrono::seconds(10);

// Splits the wait into seconds and microseconds: 1500 ms gives tv_sec 1 and tv_usec 500000. A wait
// of 0 would turn the time-out off.
void SetTimeout(tcp::socket& s, int option, std::chrono::milliseconds wait) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(wait.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((wait.count() % 1000) * 1000);
    setsockopt(s.native_handle(), SOL_SOCKET, option, &tv, sizeof tv);
}

// A socket bound to `from` and connected to the server; false when refused.
bool Connect(tcp::socket& s, std::uint16_t port, const std::string& from, int receiveBuffer = 0) {
    beast::error_code ec;
    s.open(tcp::v4(), ec);
    // Set before connect, because TCP settles its window scaling in the opening handshake from the
    // buffer size at that time.
    if (receiveBuffer > 0) s.set_option(asio::socket_base::receive_buffer_size(receiveBuffer), ec);
    s.bind({asio::ip::make_address(from), 0}, ec);
    if (ec) return false;
    s.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    SetTimeout(s, SO_RCVTIMEO, kIoTimeout);
    SetTimeout(s, SO_SNDTIMEO, kIoTimeout);
    return !ec;
}

// Reads the server's answer on a connection that has sent its request.
HttpAnswer Answer(tcp::socket& s) {
    HttpAnswer out;
    beast::error_code ec;
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(s, buffer, res, ec);
    if (ec) return out;
    out.status = static_cast<int>(res.result_int());
    out.body = res.body();
    out.retryAfter = std::string(res[http::field::retry_after]);
    return out;
}

// Takes the request by value because it is completed here: prepare_payload derives the
// Content-Length from the body, so callers must set the body first.
HttpAnswer Exchange(std::uint16_t port, http::request<http::string_body> req, const std::string& from) {
    asio::io_context io;
    tcp::socket s(io);
    if (!Connect(s, port, from)) return {};
    req.set(http::field::host, "127.0.0.1");
    req.prepare_payload();
    beast::error_code ec;
    http::write(s, req, ec);
    return ec ? HttpAnswer{} : Answer(s);
}
}  // namespace

HttpAnswer TestClient::Get(std::uint16_t port, const std::string& target, const std::string& from) {
    return Exchange(port, {http::verb::get, target, 11}, from);
}

HttpAnswer TestClient::Post(std::uint16_t port, const std::string& call, const Json& body,
                            const std::string& session, const std::string& from) {
    http::request<http::string_body> req{http::verb::post, "/api/" + call, 11};
    req.set(http::field::content_type, "application/json");
    if (!session.empty()) req.set(http::field::authorization, "Bearer " + session);
    req.body() = body.dump();
    return Exchange(port, std::move(req), from);
}

HttpAnswer TestClient::Raw(std::uint16_t port, const std::string& bytes, const std::string& from) {
    asio::io_context io;
    tcp::socket s(io);
    if (!Connect(s, port, from)) return {};
    beast::error_code ec;
    asio::write(s, asio::buffer(bytes), ec);
    return ec ? HttpAnswer{} : Answer(s);
}

// The session from the first answer authorizes the second call. A key missing from a 200 answer
// leaves an empty string.
std::optional<TestPlayer> TestClient::SignIn(std::uint16_t port, const std::string& device,
                                             const std::string& from) {
    auto login = Post(port, "LoginWithCustomId", {{"customId", device}, {"createAccount", true}}, "", from);
    if (login.status != 200) return std::nullopt;
    TestPlayer p;
    p.id = login.Json().value("playerId", "");
    p.session = login.Json().value("sessionTicket", "");
    auto token = Post(port, "GetRoomToken", Json::object(), p.session, from);
    if (token.status != 200) return std::nullopt;
    p.token = token.Json().value("token", "");
    return p;
}

struct RoomSocket::Impl {
    asio::io_context io;
    // Built on io, so io must stay declared first: members are made in this order and destroyed in
    // reverse.
    websocket::stream<tcp::socket> ws{io};
};

RoomSocket::RoomSocket(std::uint16_t port, const std::string& from, int receiveBuffer)
    : impl_(std::make_unique<Impl>()) {
    if (!Connect(impl_->ws.next_layer(), port, from, receiveBuffer)) return;
    beast::error_code ec;
    impl_->ws.handshake("127.0.0.1", "/room", ec);
    open_ = !ec;
}

// Drops the TCP connection without a WebSocket close frame. Passing ec keeps a close error from
// throwing out of the destructor.
RoomSocket::~RoomSocket() {
    beast::error_code ec;
    impl_->ws.next_layer().close(ec);
}

bool RoomSocket::Send(const Json& message) {
    return SendText(message.dump());
}

bool RoomSocket::SendText(const std::string& text, bool binary) {
    if (!open_ || closed_) return false;
    beast::error_code ec;
    // The stream keeps this mode between writes, so it is set on each send.
    impl_->ws.binary(binary);
    impl_->ws.write(asio::buffer(text), ec);
    return !ec;
}

std::optional<Json> RoomSocket::Next(std::chrono::milliseconds wait) {
    if (!open_ || closed_) return std::nullopt;
    SetTimeout(impl_->ws.next_layer(), SO_RCVTIMEO, wait);
    beast::flat_buffer buffer;
    beast::error_code ec;
    impl_->ws.read(buffer, ec);
    if (ec) {
        closed_ = true;  // a timeout leaves the stream unusable too
        // Only a close frame carries a code; after other errors closeCode_ stays 0.
        if (ec == websocket::error::closed) {
            closeCode_ = impl_->ws.reason().code;
            closeReason_ = std::string(impl_->ws.reason().reason.c_str());
        }
        return std::nullopt;
    }
    // Text that is not JSON comes back as a discarded value, not as nothing.
    return Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
}

// Events with other names are read and dropped. The wait is handed whole to each Next, not shared
// out over the loop.
std::optional<Json> RoomSocket::Until(const std::string& ev, std::chrono::milliseconds wait) {
    for (;;) {
        auto next = Next(wait);
        if (!next) return std::nullopt;
        if (next->value("ev", "") == ev) return next;
    }
}

std::optional<Json> RoomSocket::Hello(const TestPlayer& player) {
    Send(Json::parse(RoomMessages::Hello(kVersion, "us", player.id, player.token, "")));
    return Until("welcome");
}

std::unique_ptr<RoomSocket> RoomSocket::Follow(const Json& redirect, const TestPlayer& player) {
    const std::string address = redirect.value("address", "");
    const auto colon = address.rfind(':');
    if (colon == std::string::npos) return nullptr;
    // Only the port is taken from the address: "node:7001" gives 7001, and the connection goes to
    // 127.0.0.1.
    const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1)));
    auto there = std::make_unique<RoomSocket>(port);
    if (!there->Open() || !there->Hello(player)) return nullptr;
    there->Send({{"op", "join"}, {"room", redirect.value("room", "")}});
    return there;
}

}  // namespace turfswap::test

namespace turfswap::test {

int RoomSocket::Flood(const std::string& text, int count, std::chrono::milliseconds stall) {
    if (!open_ || closed_) return 0;
    // One masked text frame (a client's frames are masked; a zero key leaves the text as it is).
    std::string frame = "\x81";
    // The mask bit plus a 7-bit length: 5 characters give 0x85. Texts must stay within 125 bytes,
    // as 126 and 127 announce longer length fields.
    frame += static_cast<char>(0x80 | text.size());  // short texts only
    frame += std::string(4, '\0') + text;
    std::string frames;
    frames.reserve(frame.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) frames += frame;
    auto& s = impl_->ws.next_layer();
    int fd = s.native_handle();
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // so that the send time-out applies
    SetTimeout(s, SO_SNDTIMEO, stall);
    std::size_t bytes = 0;
    while (bytes < frames.size()) {  // stops where the server stops taking them
        // May take only part of the data, hence the offset. Without MSG_NOSIGNAL, sending to a
        // closed connection would raise SIGPIPE and end the test process.
        ssize_t n = ::send(fd, frames.data() + bytes, frames.size() - bytes, MSG_NOSIGNAL);
        if (n <= 0) break;
        bytes += static_cast<std::size_t>(n);
    }
    // A frame cut off midway is not counted: with 11-byte frames, 25 bytes taken give 2.
    return static_cast<int>(bytes / frame.size());
}

int RoomSocket::Drain() {
    auto& s = impl_->ws.next_layer();
    SetTimeout(s, SO_RCVTIMEO, kIoTimeout);
    std::string bytes;
    int texts = 0;
    // Grows the buffer to at least n bytes; false on a close, error or time-out. One recv may
    // bring several frames, so the surplus stays for later rounds.
    auto need = [&](std::size_t n) {
        char piece[65536];
        while (bytes.size() < n) {
            ssize_t got = ::recv(s.native_handle(), piece, sizeof piece, 0);
            if (got <= 0) return false;
            bytes.append(piece, static_cast<std::size_t>(got));
        }
        return true;
    };
    closed_ = true;
    for (;;) {
        if (!need(2)) return texts;
        auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        int opcode = b(0) & 0x0f;
        std::size_t length = b(1) & 0x7f, header = 2;
        if (length == 126) {
            if (!need(4)) return texts;
            // Two bytes, high one first: 0x01 0x2C gives 300.
            length = (b(2) << 8) | b(3);
            header = 4;
        } else if (length == 127) {
            if (!need(10)) return texts;
            length = 0;
            for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | b(i);
            header = 10;
        }
        if (!need(header + length)) return texts;
        // Continuation frames have opcode 0, so a text split over several frames counts once.
        if (opcode == 1) ++texts;
        if (opcode == 8) {
            // The payload opens with the code, high byte first: 0x03 0xE8 gives 1000. An empty
            // payload leaves closeCode_ as it was.
            if (length >= 2) closeCode_ = (b(header) << 8) | b(header + 1);
            if (length > 2) closeReason_ = bytes.substr(header + 2, length - 2);
            return texts;
        }
        bytes.erase(0, header + length);
    }
}

}  // namespace turfswap::test
