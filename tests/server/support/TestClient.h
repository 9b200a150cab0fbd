#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace turfswap::test {

// An HTTP answer of the server.
struct HttpAnswer {
    int status = 0;  // 0: no answer (refused, closed or timed out)
    std::string body;
    std::string retryAfter;  // the Retry-After header, "" when absent
    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// A player signed in to the backend.
struct TestPlayer {
    std::string id, session, token;
};

// Blocking calls of a server on 127.0.0.1, made from a chosen local address
// (127.0.0.2 is another address on Linux), for the process tests.
struct TestClient {
    static HttpAnswer Get(std::uint16_t port, const std::string& target,
                          const std::string& from = "127.0.0.1");
    static HttpAnswer Post(std::uint16_t port, const std::string& call, const nlohmann::json& body,
                           const std::string& session = "", const std::string& from = "127.0.0.1");
    // Sends `bytes` as they are and reads the answer.
    static HttpAnswer Raw(std::uint16_t port, const std::string& bytes,
                          const std::string& from = "127.0.0.1");
    // Logs the device in (making its account) and takes a room token.
    static std::optional<TestPlayer> SignIn(std::uint16_t port, const std::string& device,
                                            const std::string& from = "127.0.0.1");
};

// A blocking WebSocket connection to the room service.
class RoomSocket {
public:
    // Connects from `from`; a `receiveBuffer` above 0 makes the socket's
    // receive buffer that small (a reader that falls behind at once).
    RoomSocket(std::uint16_t port, const std::string& from = "127.0.0.1", int receiveBuffer = 0);
    ~RoomSocket();

    bool Open() const { return open_; }
    // Sends one message; false when the connection is gone.
    bool Send(const nlohmann::json& message);
    bool SendText(const std::string& text, bool binary = false);
    // The next event, or nothing after `wait` or when the connection closed.
    std::optional<nlohmann::json> Next(std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Reads until an event named `ev` (nothing when it does not come).
    std::optional<nlohmann::json> Until(const std::string& ev,
                                        std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Signs in as the player; the welcome, or nothing.
    std::optional<nlohmann::json> Hello(const TestPlayer& player);
    // Follows a "redirect" event as the game does: signs in at the node it names with the
    // same player and token and asks to join its room. The new connection, whose next events
    // answer the join; nullptr when the node cannot be reached or refuses the sign-in.
    static std::unique_ptr<RoomSocket> Follow(const nlohmann::json& redirect, const TestPlayer& player);
    // A reader that falls behind, on the bare socket: sends `text` up to
    // `count` times without reading, until the server stops taking them
    // for `stall`; returns how many went.
    int Flood(const std::string& text, int count, std::chrono::milliseconds stall);
    // Then reads every frame the server still sends, to its close frame or
    // the end of the connection; returns the text frames read.
    int Drain();
    // Once closed: the close code and reason the server sent (0 and "" when none came).
    int CloseCode() const { return closeCode_; }
    const std::string& CloseReason() const { return closeReason_; }
    bool Closed() const { return closed_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
    bool closed_ = false;
    int closeCode_ = 0;
    std::string closeReason_;
};

}  // namespace turfswap::test
