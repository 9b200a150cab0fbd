// turfswap-server on 127.0.0.1, played against as a modified client would: two
// players log in, meet in a room of a 9 x 9 board and play; a false
// declaration, an illegal move, an out-of-turn finish, a late move and a forged
// filler result are refused while the honest match goes on and ends with the
// winner of the server's own board. The test keeps its own copy of the board,
// set up from the room's name as the game does.
#include "app/load/LocalServer.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/NetLoop.h"
#include "platform/net/WsConnection.h"
#include "protocol/BackendWire.h"
#include "protocol/Endpoints.h"
#include "protocol/MoveMessage.h"
#include "protocol/RoomMessages.h"
#include "protocol/RoomWire.h"
#include "server/RoomBoard.h"
#include "tests/support/TempFolder.h"
#include "version/Version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace turfswap;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(5);
constexpr int kTurnMs = 1500;      // the server's turn clock, short for the test
constexpr int kFillerMoveMs = 20;  // and the least time a filler move takes

// One player: its backend session and its room connection, with the events it received.
class Player {
public:
    Player(NetLoop& loop, std::uint16_t port, const std::string& device) : port_(port) {
        http_ = HttpConnection::Create(loop, Endpoints::kDefaultHost, port);
        Json login = Call(BackendWire::Call::kLoginWithCustomId,
                          {{BackendWire::Key::kCustomId, device}, {BackendWire::Key::kCreateAccount, true}})
                         .second;
        id = login.value(BackendWire::Key::kPlayerId, "");
        session_ = login.value(BackendWire::Key::kSessionTicket, "");
        const std::string token =
            Call(BackendWire::Call::kGetRoomToken, Json::object()).second.value(BackendWire::Key::kToken, "");
        WsConnection::Handlers h;
        // The network thread may still deliver after the player is gone: it holds the inbox.
        h.message = [inbox = inbox_](std::string text) {
            auto ev = RoomMessages::Read(text);
            if (!ev) return;
            std::lock_guard l(inbox->m);
            inbox->events.push_back(*ev);
            inbox->cv.notify_all();
        };
        h.closed = [](std::string, bool) {};
        ws_ = WsConnection::Create(loop, std::move(h));
        ws_->Open(Endpoints::kDefaultHost, port, Endpoints::kRoom);
        ws_->Send(RoomMessages::Hello(kVersion, RoomWire::kDefaultRegion, id, token, device));
        Next(RoomWire::Ev::kWelcome);
    }

    // A backend call: its status and reply.
    std::pair<int, Json> Call(const std::string& call, const Json& body) {
        std::promise<std::pair<int, Json>> reply;
        http_->Post(std::string(Endpoints::kApi) + call, body.dump(),
                    session_.empty() ? "" : BackendWire::kBearer + session_,
                    [&](int status, std::string text) {
                        reply.set_value({status, Json::parse(text, nullptr, false)});
                    });
        return reply.get_future().get();
    }
    std::pair<int, Json> Cloud(const std::string& function, const Json& args) {
        return Call(
            BackendWire::Call::kExecuteCloudFunction,
            {{"functionName", function}, {"functionParameter", args}, {"generatePlayStreamEvent", true}});
    }
    std::string Records() {
        return Cloud("getOwnRecords", Json::object()).second["functionResult"]["messageValue"];
    }

    void Say(const std::string& text) { ws_->Send(text); }
    void Move(const turfswap::Move& m) {
        Say(RoomMessages::Move(MoveMessage::Move(m[0], m[1], m[2], m[3]), true));
    }

    // The first event of that name not taken yet (the others stay); fails the test when none
    // comes in time.
    Json Next(const std::string& name) {
        std::unique_lock l(inbox_->m);
        const auto until = Clock::now() + kWait;
        for (;;) {
            for (auto it = inbox_->events.begin(); it != inbox_->events.end(); ++it) {
                if (it->name != name) continue;
                Json body = it->body;
                inbox_->seen.push_back(it->name);
                inbox_->events.erase(it);
                return body;
            }
            if (inbox_->cv.wait_until(l, until) == std::cv_status::timeout) {
                ADD_FAILURE() << "no \"" << name << "\" event came";
                return Json::object();
            }
        }
    }
    // Every event name received so far: those taken, then those still waiting.
    std::vector<std::string> Seen() {
        std::lock_guard l(inbox_->m);
        std::vector<std::string> all = inbox_->seen;
        for (const auto& ev : inbox_->events) all.push_back(ev.name);
        return all;
    }
    void Forget() {
        std::lock_guard l(inbox_->m);
        inbox_->events.clear();
        inbox_->seen.clear();
    }

    std::string id;

private:
    std::uint16_t port_;
    std::shared_ptr<HttpConnection> http_;
    std::shared_ptr<WsConnection> ws_;
    std::string session_;
    // What the room service sent, shared with the network thread's handler.
    struct Inbox {
        std::mutex m;
        std::condition_variable cv;
        std::deque<RoomMessages::Event> events;
        std::vector<std::string> seen;
    };
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

class ServerMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.extraArgs = {"--turn-ms", std::to_string(kTurnMs), "--filler-move-ms",
                             std::to_string(kFillerMoveMs)};
        ASSERT_TRUE(server_.Start());
        ASSERT_TRUE(server_.WaitUp());
    }
    void TearDown() override { server_.Stop(); }

    // a creates a 9 x 9 room and b joins it: a is player 1 (the master), b player 2.
    std::string Meet(Player& a, Player& b) {
        RoomOptions room;
        room.maxPlayers = 2;
        room.playerTtlMs = 60000;
        room.props = {{RoomWire::Prop::kGridSize, 9}};
        room.lobbyProps = {RoomWire::Prop::kGridSize};
        a.Say(RoomMessages::Create(room));
        const std::string name = a.Next(RoomWire::Ev::kJoined)["room"]["name"];
        b.Say(RoomMessages::Join(name));
        b.Next(RoomWire::Ev::kJoined);
        return name;
    }

    test::TempFolder dir_;
    load::LocalServer server_{TURFSWAP_SERVER, 0, dir_.path().string(), load::CoreList({0})};
    NetLoop loop_{1};
};

TEST_F(ServerMatchTest, CheatsAreRefusedAndTheHonestMatchEndsWithTheBoardsWinner) {
    Player a(loop_, server_.Port(), "cheat-a"), b(loop_, server_.Port(), "cheat-b");
    const std::string room = Meet(a, b);
    server::RoomBoard mirror(server::RoomBoard::ForRoom(room, 9), nullptr);
    a.Say(RoomMessages::MarkFinished(2));

    // Player 2 moves on player 1's turn, player 1 tries a swap the rules refuse, and the
    // master marks itself, the mover, finished: each is refused, and b sees no move.
    b.Move(mirror.AcceptedSwaps().front());
    EXPECT_EQ(b.Next(RoomWire::Ev::kError)["code"], "notYourTurn");
    a.Move({0, 0, 8, 8});
    EXPECT_EQ(a.Next(RoomWire::Ev::kError)["code"], "illegalMove");
    a.Say(RoomMessages::MarkFinished(1));
    EXPECT_EQ(a.Next(RoomWire::Ev::kError)["code"], "moverFinishes");
    // The loser-to-be declares a win before anything is decided.
    const Json claim = {{"idGame", room}, {"winner", 2}, {"opponentId", ""}};
    EXPECT_EQ(b.Cloud("declareResult", claim).first, 409);

    // The honest match: the first swap the rules accept, turn after turn, well inside the clock.
    while (mirror.Winner() == 0) {
        ASSERT_FALSE(mirror.AcceptedSwaps().empty()) << "a dead board in this match";
        const int player = mirror.Turn();
        const auto swap = mirror.AcceptedSwaps().front();
        ASSERT_EQ(mirror.Play(player, swap).verdict, server::RoomBoard::Verdict::Played);
        Player& mover = player == 1 ? a : b;
        Player& other = player == 1 ? b : a;
        mover.Move(swap);
        mover.Next(RoomWire::Ev::kMove);  // its own copy
        EXPECT_EQ(other.Next(RoomWire::Ev::kMove)["data"], Json({2, swap[0], swap[1], swap[2], swap[3]}));
        a.Next(RoomWire::Ev::kTurnCompleted);
        if (mirror.Winner() != 0) break;
        a.Say(RoomMessages::BeginTurn());
        const int turn = a.Next(RoomWire::Ev::kTurnBegins)["turn"];
        a.Say(RoomMessages::MarkFinished(turn % 2 == 0 ? 2 : 1));
    }
    const int winner = mirror.Winner();
    Player& won = winner == 1 ? a : b;
    Player& lost = winner == 1 ? b : a;
    // The board's result is counted; the loser's claim of a win is refused and changes nothing.
    const Json loserClaims = {{"idGame", room}, {"winner", winner == 1 ? 2 : 1}, {"opponentId", ""}};
    std::pair<int, Json> truth;
    for (int i = 0;
         i < 50 && (truth = won.Cloud("declareResult", {{"idGame", room}, {"winner", winner}})).first != 200;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the count is stored beside the relay
    EXPECT_EQ(truth.first, 200) << truth.second;
    EXPECT_EQ(lost.Cloud("declareResult", loserClaims).first, 409);
    EXPECT_EQ(won.Records(), "1216/1/0");
    EXPECT_EQ(lost.Records(), "1184/0/1");
    const std::string check =
        won.Cloud("requestRuleCheck", {{"idGame", room}}).second["functionResult"]["messageValue"];
    EXPECT_NE(check.find("refused 2"), std::string::npos) << check;
    EXPECT_NE(check.find("winner " + std::to_string(winner)), std::string::npos) << check;
}

TEST_F(ServerMatchTest, AMoveAfterTheTurnClockRanOutIsRefusedForBoth) {
    Player a(loop_, server_.Port(), "late-a"), b(loop_, server_.Port(), "late-b");
    const std::string room = Meet(a, b);
    server::RoomBoard mirror(server::RoomBoard::ForRoom(room, 9), nullptr);
    a.Say(RoomMessages::MarkFinished(2));
    a.Forget();
    b.Forget();
    // The first turn's clock starts after the clients' three-second countdown.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000 + kTurnMs + 300));
    // The service's own clock has ended the turn already, or ends it as the move comes.
    a.Move(mirror.AcceptedSwaps().front());
    const std::string code = a.Next(RoomWire::Ev::kError)["code"];
    EXPECT_TRUE(code == "turnOver" || code == "notYourTurn") << code;
    // Both learn the same way: turn 1 begins, and no move of turn 0 ever arrives.
    EXPECT_EQ(a.Next(RoomWire::Ev::kTurnBegins)["turn"], 1);
    EXPECT_EQ(b.Next(RoomWire::Ev::kTurnBegins)["turn"], 1);
    mirror.PassTurn();
    a.Say(RoomMessages::MarkFinished(1));
    const auto swap = mirror.AcceptedSwaps().front();
    b.Move(swap);
    EXPECT_EQ(a.Next(RoomWire::Ev::kMove)["actor"], 2);
    b.Next(RoomWire::Ev::kMove);  // the sender's own copy
    for (Player* p : {&a, &b}) {
        const auto seen = p->Seen();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), RoomWire::Ev::kMove), 1) << p->id;
    }
}

TEST_F(ServerMatchTest, AForgedFillerResultIsRefusedAndTheHonestOneCounts) {
    Player p(loop_, server_.Port(), "filler");
    // A filler match in which both sides take the first swap the rules accept, up to the
    // first win of player 1 (the seeds tried until one ends so).
    Json moves;
    std::int64_t seed = 70000;
    for (;; ++seed) {
        server::RoomBoard board({9, seed, false}, nullptr);
        moves = Json::array();
        while (board.Winner() == 0 && !board.AcceptedSwaps().empty()) {
            const auto swap = board.AcceptedSwaps().front();
            board.Play(board.Turn(), swap);
            moves.push_back({swap[0], swap[1], swap[2], swap[3]});
        }
        if (board.Winner() == 1) break;
    }
    const auto loggedIn = Clock::now();
    const Json match = {{"seed", seed}, {"gridSize", 9}, {"swapped", false}, {"moves", moves}};
    Json forged = match;
    forged["moves"].erase(forged["moves"].size() - 1);
    auto declare = [&](const Json& m) {
        return p.Cloud("declareResult", {{"idGame", p.id}, {"winner", 1}, {"opponentId", ""}, {"match", m}});
    };
    EXPECT_EQ(p.Cloud("declareResult", {{"idGame", p.id}, {"winner", 1}, {"opponentId", ""}}).first, 400);
    EXPECT_EQ(declare(forged).first, 409);
    EXPECT_EQ(p.Records(), "1200/0/0");
    // Once the match has had its time since the login, it counts; the same match again at
    // once comes faster than it can be played.
    std::this_thread::sleep_until(loggedIn + std::chrono::milliseconds(kFillerMoveMs * (moves.size() + 10)));
    auto honest = declare(match);
    EXPECT_EQ(honest.first, 200) << honest.second;
    EXPECT_EQ(p.Records(), "1216/1/0");
    auto again = declare(match);
    EXPECT_EQ(again.first, 429) << again.second;
    EXPECT_EQ(p.Records(), "1216/1/0");
}

}  // namespace
