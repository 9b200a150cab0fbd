#pragma once

#include "platform/net/BackendClient.h"
#include "platform/net/RoomClient.h"
#include "server/Server.h"
#include "tests/server/support/TestStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace turfswap::test {

// Writes every room event as one line, so that two clients' views of a
// match can be compared.
struct EventLog : RoomListener {
    std::vector<std::string> lines;
    std::vector<std::string> turnEvents;  // turn-manager events only
    bool connected = false;
    std::string failure;

    void OnConnectedToMaster() override { connected = true; }
    void OnConnectionFail(const std::string& cause) override { failure = cause; }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnRandomJoinFailed(const std::string&) override { lines.push_back("randomJoinFailed"); }
    void OnJoinRoomFailed(const std::string& r) override { lines.push_back("joinFailed " + r); }
    void OnPlayerConnected(const RoomPlayerInfo& p) override {
        lines.push_back("playerConnected " + p.userId);
    }
    void OnPlayerActivityChanged(const RoomPlayerInfo& p) override {
        lines.push_back(std::string(p.inactive ? "inactive " : "active ") + std::to_string(p.actor));
    }
    void OnPlayerLeft(const RoomPlayerInfo& p) override {
        lines.push_back("left " + std::to_string(p.actor));
    }
    void OnTurnBegins(int turn) override { Turn("begins " + std::to_string(turn)); }
    void OnTurnCompleted(int turn) override { Turn("completed " + std::to_string(turn)); }
    void OnPlayerMove(int actor, int turn, const std::vector<std::uint8_t>& m) override {
        Turn("move " + Describe(actor, turn, m));
    }
    void OnPlayerFinished(int actor, int turn, const std::vector<std::uint8_t>& m) override {
        Turn("finished " + Describe(actor, turn, m));
    }
    void OnWarning(const std::string& r) override { lines.push_back("warning " + r); }
    void OnError(const std::string& code, const std::string&) override { lines.push_back("error " + code); }

    bool Has(const std::string& line) const;
    std::vector<std::thread::id> threads;  // the thread of every turn-manager event
    static std::string Describe(int actor, int turn, const std::vector<std::uint8_t>& m);

private:
    void Turn(const std::string& line) {
        threads.push_back(std::this_thread::get_id());
        lines.push_back(line);
        turnEvents.push_back(line);
    }
};

// One simulated game client: backend client, room client and its event log.
struct Player {
    Player(NetLoop& loop, std::uint16_t port);
    EventLog log;
    BackendClient backend;
    RoomClient room;
    std::string playerId;
};

// A running server and helpers that drive clients from the test's thread,
// which plays the game's main thread: it polls every client like the frame
// loop does.
class OnlineSession : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A player signed in to the backend and connected to region "us".
    Player& SignIn(const std::string& device, const std::string& name);
    // A player signed in to the backend only.
    Player& LogIn(const std::string& device);
    // Polls all clients until `done` holds; fails the test after a few seconds.
    bool PumpUntil(const std::function<bool()>& done);
    // Puts two fresh players in one room of `gridSize`: first the master.
    std::pair<Player*, Player*> Match(const std::string& a, const std::string& b, int gridSize);
    // Searches like the game: random join, else create a room.
    void Search(Player& p, int gridSize);
    RoomOptions GameRoom(int gridSize) const;

    // The rooms play their moves on their own boards (as the server does by default).
    bool verifiedRooms = true;
    TempFolder dir_;
    std::unique_ptr<server::Server> server_;
    std::uint16_t port_ = 0;
    std::unique_ptr<NetLoop> loop_;
    std::vector<std::unique_ptr<Player>> players_;
};

}  // namespace turfswap::test
