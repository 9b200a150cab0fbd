/*
 * Starts a server for each test and drives any number of clients against it from the test's own
 * thread. The helpers build on each other: Match signs two players in with SignIn, which begins
 * with LogIn, and then sends both through Search into one room. Each of them waits in PumpUntil,
 * which polls all clients, so replies and room events arrive only while a helper or test is
 * pumping.
 */
#include "tests/platform/net/OnlineSession.h"
#include "version/Version.h"

#include "tests/server/support/TestPostgres.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace turfswap::test {

namespace {
constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kFrame = std::chrono::microseconds(200);
}  // namespace

bool EventLog::Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Actor 2 in turn 4 with bytes 1, 0, 2 gives "2 4 1,0,2"; an empty move leaves the text ending in
// a space.
std::string EventLog::Describe(int actor, int turn, const std::vector<std::uint8_t>& m) {
    std::string s = std::to_string(actor) + " " + std::to_string(turn) + " ";
    for (std::size_t i = 0; i < m.size(); ++i) s += (i ? "," : "") + std::to_string(m[i]);
    return s;
}

Player::Player(NetLoop& loop, std::uint16_t port) : backend(loop, "127.0.0.1", port), room(loop, &log) {
    room.SetServer("127.0.0.1", port);
}

void OnlineSession::SetUp() {
    std::string pg;
    if (GetParam() == "postgres") {
        TURFSWAP_REQUIRE_POSTGRES(conn);
        pg = conn;
    }
    auto settings = TestSettings(dir_, pg);
    // Read once, before the server is built, so a derived fixture must change the flag before this
    // SetUp runs.
    if (!verifiedRooms) settings.Set("verify-moves", "0");
    server_ = std::make_unique<server::Server>(settings);
    server_->Start();
    port_ = server_->Port();
    loop_ = std::make_unique<NetLoop>(1);
}

void OnlineSession::TearDown() {
    // The players were built on the loop, so they go before it.
    players_.clear();
    loop_.reset();
    // Null when SetUp ended before it made the server.
    if (server_) server_->Stop();
}

bool OnlineSession::PumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Tested before the first poll, so a condition that already holds returns at once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "timed out waiting";
            return false;
        }
        // A callback run from here must not log in another player: growing `players_` would
        // invalidate this loop.
        for (auto& p : players_) {
            p->backend.Poll();
            p->room.Poll();
        }
        std::this_thread::sleep_for(kFrame);
    }
    return true;
}

Player& OnlineSession::LogIn(const std::string& device) {
    // Held by pointer, so the references handed out stay valid when the vector grows.
    players_.push_back(std::make_unique<Player>(*loop_, port_));
    Player& p = *players_.back();
    bool done = false;
    p.backend.LoginWithCustomId(
        device, true,
        [&](const std::string& id) {
            p.playerId = id;
            done = true;
        },
        [&](const BackendError& e) {
            ADD_FAILURE() << e.Report();
            done = true;
        });
    PumpUntil([&] { return done; });
    return p;
}

Player& OnlineSession::SignIn(const std::string& device, const std::string& name) {
    Player& p = LogIn(device);
    std::string token;
    p.backend.GetRoomToken([&](const std::string& t) { token = t; },
                           [&](const BackendError& e) { ADD_FAILURE() << e.Report(); });
    PumpUntil([&] { return !token.empty(); });
    p.room.SetAuthValues(p.playerId, token);
    p.room.SetPlayerName(name);
    p.room.ConnectToRegion("us", turfswap::kVersion);
    // A failure ends the wait too, and its cause is then printed by the check below.
    PumpUntil([&] { return p.log.connected || !p.log.failure.empty(); });
    EXPECT_TRUE(p.room.IsReady()) << p.log.failure;
    return p;
}

RoomOptions OnlineSession::GameRoom(int gridSize) const {
    RoomOptions o;
    o.maxPlayers = 2;
    o.playerTtlMs = 60000;
    o.emptyRoomTtlMs = 0;
    o.props = {{"gridsize", gridSize}};
    o.lobbyProps = {"gridsize", "ai"};
    return o;
}

void OnlineSession::Search(Player& p, int gridSize) {
    // Otherwise a "joined" from an earlier search would end the wait at once.
    p.log.lines.clear();
    p.room.JoinRandomRoom({{"gridsize", gridSize}}, 2);
    PumpUntil([&] { return p.log.Has("joined") || p.log.Has("randomJoinFailed"); });
    if (p.log.Has("joined")) return;
    p.room.CreateRoom(GameRoom(gridSize));
    PumpUntil([&] { return p.log.Has("joined"); });
}

std::pair<Player*, Player*> OnlineSession::Match(const std::string& a, const std::string& b, int gridSize) {
    Player& pa = SignIn("device-" + a, a);
    Player& pb = SignIn("device-" + b, b);
    // The order decides the roles: the first finds no room and creates one, the second joins it.
    Search(pa, gridSize);
    Search(pb, gridSize);
    PumpUntil([&] { return pa.log.Has("playerConnected " + pb.playerId); });
    EXPECT_EQ(pa.room.Room()->name, pb.room.Room()->name);
    return {&pa, &pb};
}

}  // namespace turfswap::test
