// The load tool's sign-in over several nodes, on stand-in connections that
// answer "hello" at once: each client opens its connection at its own
// node's port; one sent on by a "redirect" signs in at the named node with
// the same hello and joins the room there, its events reaching the run from
// the new connection; a bad redirect or a loop of them fails the run.
#include "app/load/SignIn.h"
#include "protocol/RoomWire.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

using Json = nlohmann::json;
using load::LoadClient;
using load::SignIn;

// A node's end of a room connection that welcomes every hello at once.
struct WelcomingSocket : WsConnection {
    explicit WelcomingSocket(Handlers h) : handlers(std::move(h)) {}
    void Open(const std::string& h, std::uint16_t p, const std::string&) override {
        host = h;
        port = p;
    }
    void Send(std::string text) override {
        sent.push_back(text);
        if (Json::parse(text).value("op", "") == RoomWire::Op::kHello)
            handlers.message(R"({"ev":"welcome","userId":"u","playersOnline":1,"serverTime":1})");
    }
    void Close() override {
        closed = true;
        handlers.closed("closed", true);
    }
    std::string Op(std::size_t i) const { return Json::parse(sent.at(i)).value("op", ""); }
    Handlers handlers;
    std::string host;
    std::uint16_t port = 0;
    std::vector<std::string> sent;
    bool closed = false;
};

class LoadSignIn : public ::testing::Test {
protected:
    void SetUp() override {
        signIn_.SetDial([this](NetLoop&, WsConnection::Handlers h) {
            sockets_.push_back(std::make_shared<WelcomingSocket>(std::move(h)));
            return sockets_.back();
        });
        for (int i = 0; i < 2; ++i) {
            clients_[i].node = i;
            clients_[i].playerId = "p" + std::to_string(i);
            clients_[i].token = "t" + std::to_string(i);
        }
        const auto events = [this](std::size_t client, const RoomMessages::Event& ev) {
            heard_.push_back(std::to_string(client) + " " + ev.name);
        };
        ASSERT_EQ(signIn_.Connect({&clients_[0], &clients_[1]}, 10, events, quitting_), 2);
    }
    void TearDown() override { quitting_ = true; }
    static std::string Redirect(const std::string& address, const std::string& room) {
        return Json{{"ev", "redirect"}, {"address", address}, {"room", room}}.dump();
    }

    NetLoop loop_{1};
    std::atomic<bool> failed_{false}, quitting_{false};
    std::vector<std::string> failures_, heard_;
    SignIn signIn_{loop_, "127.0.0.1", {9001, 9002}, failed_, [this](const std::string& why) {
                       failures_.push_back(why);
                       failed_ = true;
                   }};
    LoadClient clients_[2];
    std::vector<std::shared_ptr<WelcomingSocket>> sockets_;
};

TEST_F(LoadSignIn, EachClientSignsInAtItsNodeAndFollowsARedirect) {
    ASSERT_EQ(sockets_.size(), 2u);
    EXPECT_EQ(sockets_[0]->port, 9001);
    EXPECT_EQ(sockets_[1]->port, 9002);
    sockets_[1]->handlers.message(Redirect("127.0.0.1:9001", "room1"));
    ASSERT_EQ(sockets_.size(), 3u);
    WelcomingSocket& there = *sockets_[2];
    EXPECT_TRUE(sockets_[1]->closed);
    EXPECT_EQ(there.port, 9001);
    EXPECT_EQ(there.sent.at(0), sockets_[1]->sent.at(0)) << "the same hello";
    ASSERT_EQ(there.sent.size(), 2u);
    EXPECT_EQ(there.Op(1), RoomWire::Op::kJoin);
    EXPECT_EQ(Json::parse(there.sent[1])["room"], "room1");
    EXPECT_EQ(clients_[1].ws.get(), &there);
    there.handlers.message(R"({"ev":"joined","actor":2,"room":{"name":"room1"}})");
    EXPECT_EQ(heard_, std::vector<std::string>{"1 joined"});
    EXPECT_TRUE(failures_.empty()) << failures_.front();
}

TEST_F(LoadSignIn, ABadRedirectOrALoopFailsTheRun) {
    sockets_[0]->handlers.message(Redirect("nowhere", "room1"));
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_NE(failures_[0].find("a bad redirect: address \"nowhere\" has no port"), std::string::npos)
        << failures_[0];
    for (int i = 0; i < 4; ++i) sockets_.back()->handlers.message(Redirect("127.0.0.1:9002", "room1"));
    EXPECT_EQ(sockets_.size(), 2u + SignIn::kMaxRedirects);
    ASSERT_EQ(failures_.size(), 2u);
    EXPECT_EQ(failures_[1], "p1 was sent on more than 3 times in a row, the last time to room room1");
}

}  // namespace
}  // namespace turfswap::test
