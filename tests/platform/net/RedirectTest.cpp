// The room client sent to another node by a "redirect": it signs in there with
// the same hello and joins the named room while the listener hears nothing
// but the "joined" at the end; the old connection's late deliveries are
// dropped; a redirect loop ends as a failed join with a line in the log; a
// node lost on the way is a lost connection; a redirect that answers no room
// request is dropped. Over scripted connections that
// remember where they were opened.
#include "platform/net/RoomClient.h"
#include "protocol/RoomWire.h"
#include "tests/support/ScriptedNet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

using Json = nlohmann::json;

struct PlacedSocket : ScriptedSocket {
    using ScriptedSocket::ScriptedSocket;
    void Open(const std::string& h, std::uint16_t p, const std::string&) override {
        host = h;
        port = p;
    }
    void Close() override {
        closed = true;
        ScriptedSocket::Close();
    }
    std::string host;
    std::uint16_t port = 0;
    bool closed = false;
};

struct Heard : RoomListener {
    std::vector<std::string> lines;
    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnConnectionFail(const std::string& cause) override { lines.push_back("fail " + cause); }
    void OnDisconnected() override { lines.push_back("disconnected"); }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnRandomJoinFailed(const std::string& r) override { lines.push_back("randomJoinFailed " + r); }
    void OnJoinRoomFailed(const std::string& r) override { lines.push_back("joinFailed " + r); }
    void OnLeftRoom() override { lines.push_back("left"); }
};

constexpr const char* kWelcome = R"({"ev":"welcome","userId":"p1","playersOnline":3,"serverTime":1000})";

class RoomRedirect : public ::testing::Test {
protected:
    void SetUp() override {
        room_.SetLog([this](const std::string& line) { log_.push_back(line); });
        room_.SetServer("home.example", 8437);
        room_.SetAuthValues("p1", "token-1");
        room_.SetPlayerName("Ana");
        room_.SetCustomProperties({{"elo", 1234}});
        room_.ConnectToRegion("us", "9.9");
        Deliver(kWelcome);
        ASSERT_TRUE(room_.IsReady());
        heard_.lines.clear();
    }
    void Deliver(const std::string& text) { Deliver(*sockets_.back(), text); }
    void Deliver(PlacedSocket& s, const std::string& text) {
        s.handlers.message(text);
        room_.Poll();
    }
    static std::string Redirect(const std::string& address, const std::string& room) {
        return Json{{"ev", "redirect"}, {"address", address}, {"room", room}}.dump();
    }
    static std::string Joined(const std::string& room) {
        return R"({"ev":"joined","actor":2,"room":{"name":")" + room +
               R"(","maxPlayers":2,"master":1,"players":[{"actor":1,"userId":"p0"},{"actor":2,"userId":"p1"}]}})";
    }
    // The operations a socket was sent, by their "op".
    static std::vector<std::string> Ops(const PlacedSocket& s) {
        std::vector<std::string> ops;
        for (const auto& text : s.sent) ops.push_back(Json::parse(text).value("op", ""));
        return ops;
    }

    NetLoop loop_{1};
    Heard heard_;
    std::vector<std::shared_ptr<PlacedSocket>> sockets_;
    RoomClient room_{loop_, &heard_, [this](NetLoop&, WsConnection::Handlers h) {
                         sockets_.push_back(std::make_shared<PlacedSocket>(std::move(h)));
                         return sockets_.back();
                     }};
    std::vector<std::string> log_;
};

TEST_F(RoomRedirect, SignsInAtTheRoomsNodeAndJoinsItUnseenByTheListener) {
    ASSERT_TRUE(room_.JoinRandomRoom({{"gridsize", 7}}, 2));
    Deliver(Redirect("10.0.0.7:9001", "abc123"));
    ASSERT_EQ(sockets_.size(), 2u);
    PlacedSocket& home = *sockets_[0];
    PlacedSocket& node = *sockets_[1];
    EXPECT_TRUE(home.closed);
    EXPECT_EQ(node.host, "10.0.0.7");
    EXPECT_EQ(node.port, 9001);
    // The same hello (user id and room token), then the player's properties, and no join before the welcome.
    EXPECT_EQ(node.sent.at(0), home.sent.at(0));
    EXPECT_EQ(Ops(node), (std::vector<std::string>{"hello", "setProps"}));
    EXPECT_EQ(Json::parse(node.sent[1])["props"], (Json{{"elo", 1234}}));
    EXPECT_TRUE(room_.IsConnected());
    EXPECT_FALSE(room_.IsReady());

    Deliver(kWelcome);
    EXPECT_EQ(Ops(node).back(), "join");
    EXPECT_EQ(Json::parse(node.sent.back())["room"], "abc123");
    // What the old node still delivers belongs to a connection that is gone.
    Deliver(home, Joined("other"));
    EXPECT_FALSE(room_.InRoom());

    Deliver(Joined("abc123"));
    EXPECT_EQ(heard_.lines, std::vector<std::string>{"joined"});
    ASSERT_TRUE(room_.InRoom());
    EXPECT_EQ(room_.Room()->name, "abc123");
    EXPECT_EQ(room_.LocalActor(), 2);
    // Requests go to the room's node from now on.
    ASSERT_TRUE(room_.SendMove({1, 0, 2, 0, 0}, true));
    EXPECT_EQ(Ops(node).back(), "move");
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "room service: room abc123 is on 10.0.0.7:9001: signing in there");
}

TEST_F(RoomRedirect, AnIpv6NodeIsReachedWithoutItsBrackets) {
    ASSERT_TRUE(room_.JoinRoom("abc123"));
    Deliver(Redirect("[fd00::7]:9002", "abc123"));
    ASSERT_EQ(sockets_.size(), 2u);
    EXPECT_EQ(sockets_[1]->host, "fd00::7");
    EXPECT_EQ(sockets_[1]->port, 9002);
}

// A loop of nodes sending the client on ends after three redirects as the
// failure of the request that began it, on the node the client stands at.
TEST_F(RoomRedirect, ALoopEndsAsAFailedJoinWithALineInTheLog) {
    struct Case {
        bool random;
        const char* heard;
    };
    for (const Case c : {Case{true, "randomJoinFailed sent from node to node too often"},
                         Case{false, "joinFailed sent from node to node too often"}}) {
        heard_.lines.clear();
        log_.clear();
        ASSERT_TRUE(c.random ? room_.JoinRandomRoom({{"gridsize", 7}}, 2) : room_.JoinRoom("abc123"));
        const std::size_t first = sockets_.size();
        for (int i = 0; i < 4; ++i) {
            const std::size_t before = sockets_.size();
            Deliver(Redirect("10.0.0." + std::to_string(i + 1) + ":9000", "abc123"));
            if (sockets_.size() > before) Deliver(kWelcome);
        }
        EXPECT_EQ(sockets_.size(), first + 3) << c.heard;
        EXPECT_EQ(heard_.lines, std::vector<std::string>{c.heard});
        EXPECT_TRUE(room_.IsReady());
        ASSERT_FALSE(log_.empty());
        EXPECT_EQ(
            log_.back(),
            "room service: gave up on room abc123 after 3 redirects in a row (the last to 10.0.0.4:9000)");
        // The count starts again with the next request.
        Deliver(R"({"ev":"joinFailed","reason":"gone"})");
    }
}

TEST_F(RoomRedirect, ANodeLostOnTheWayIsALostConnection) {
    ASSERT_TRUE(room_.JoinRandomRoom({{"gridsize", 7}}, 2));
    Deliver(Redirect("10.0.0.7:9001", "abc123"));
    sockets_.back()->handlers.closed("refused", false);
    room_.Poll();
    EXPECT_EQ(heard_.lines, std::vector<std::string>{"fail connection lost: refused"});
    EXPECT_FALSE(room_.IsConnected());
}

// A redirect answers a room request: one that comes while the client is in a
// room, or before it has signed in, is dropped.
TEST_F(RoomRedirect, ARedirectOutsideARoomRequestIsDropped) {
    ASSERT_TRUE(room_.JoinRoom("abc123"));
    Deliver(Joined("abc123"));
    heard_.lines.clear();
    Deliver(Redirect("10.0.0.7:9001", "other"));
    EXPECT_EQ(sockets_.size(), 1u);
    EXPECT_TRUE(room_.InRoom());
    EXPECT_EQ(log_.back(), "room service: dropped a redirect to room other while in a room");

    room_.Disconnect();
    room_.Poll();
    ASSERT_TRUE(room_.ConnectToRegion("us", "9.9"));
    Deliver(Redirect("10.0.0.7:9001", "other"));
    EXPECT_EQ(sockets_.size(), 2u);
    EXPECT_EQ(log_.back(), "room service: dropped a redirect to room other before the sign-in");
    EXPECT_EQ(heard_.lines, std::vector<std::string>{"disconnected"});
}

TEST_F(RoomRedirect, MalformedRedirectsAreDroppedWhereTheClientStands) {
    const char* cases[] = {
        R"({"ev":"redirect","room":"abc"})",
        R"({"ev":"redirect","address":"10.0.0.7:9001"})",
        R"({"ev":"redirect","address":5,"room":"abc"})",
        R"({"ev":"redirect","address":"10.0.0.7:9001","room":""})",
        R"({"ev":"redirect","address":"10.0.0.7:9001","room":["abc"]})",
        R"({"ev":"redirect","address":"10.0.0.7","room":"abc"})",
        R"({"ev":"redirect","address":"10.0.0.7:0","room":"abc"})",
        R"({"ev":"redirect","address":"10.0.0.7:70000","room":"abc"})",
        R"({"ev":"redirect","address":"10.0.0.7:90x","room":"abc"})",
        R"({"ev":"redirect","address":":9001","room":"abc"})",
        R"({"ev":"redirect","address":"fd00::7:9001","room":"abc"})",
        R"({"ev":"redirect","address":"a/b:9001","room":"abc"})",
    };
    ASSERT_TRUE(room_.JoinRoom("abc"));
    for (const char* c : cases) {
        log_.clear();
        Deliver(c);
        EXPECT_EQ(sockets_.size(), 1u) << c;
        EXPECT_TRUE(heard_.lines.empty()) << c;
        EXPECT_TRUE(room_.IsReady()) << c;
        ASSERT_EQ(log_.size(), 1u) << c;
        EXPECT_EQ(log_[0].rfind("room service: dropped a bad event: redirect: ", 0), 0u) << log_[0];
    }
}

}  // namespace
}  // namespace turfswap::test
