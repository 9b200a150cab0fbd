// A node killed with kill -9 in the middle of a match loses nothing: three
// turfswap-server nodes share a throwaway PostgreSQL and Redis, the match
// begins on one, that one is killed, the players join the room again through
// the two others: one rebuilds it from its journal, the other sends its
// player there, and they play the match to its end. Each client keeps the
// board as the game keeps it, from the moves it is sent (after coming back:
// from the cached moves); both agree throughout, and the record holds one
// result.
#include "app/paths/DataFiles.h"
#include "app/paths/GamePaths.h"
#include "protocol/MoveMessage.h"
#include "rules/TileFormats.h"
#include "server/RedisLink.h"
#include "server/RoomBoard.h"
#include "server/Server.h"
#include "server/Storage.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestClient.h"
#include "tests/server/support/TestPostgres.h"
#include "tests/server/support/TestRedis.h"
#include "tests/server/support/TestStorage.h"

#include <gtest/gtest.h>

#include <thread>

using namespace turfswap;
using namespace turfswap::test;
using Json = nlohmann::json;

namespace {

constexpr int kGridSize = 7;
constexpr int kMovesBeforeTheKill = 4;

// A player's connection and its board, made from the moves the room sends it.
struct Player {
    TestPlayer account;
    std::unique_ptr<RoomSocket> socket;
    std::unique_ptr<server::RoomBoard> board;
    int actor = 0;
};

class Nodes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            LoadStartLayouts(GamePaths::Resolve("", "").assets / "layouts" / "start_layouts.txt", layouts));
    }
    // A node on the test's own PostgreSQL schema and Redis prefix.
    std::unique_ptr<ServerProcess> StartNode() {
        auto node = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--redis", redis.address, "--redis-prefix", redis.prefix, "--postgres",
                                     pg, "--node-ttl", "1000"});
        EXPECT_TRUE(node->WaitUp());
        return node;
    }
    // Connects to the node and joins (or with `create`, opens) the room, following a redirect
    // to the node that holds it; the "joined" event.
    Json Connect(Player& p, std::uint16_t port, const Json& request) {
        p.socket = std::make_unique<RoomSocket>(port);
        EXPECT_TRUE(p.socket->Hello(p.account));
        p.socket->Send(request);
        for (auto ev = p.socket->Next(); ev; ev = p.socket->Next()) {
            if ((*ev)["ev"] == "redirect") {
                p.socket = RoomSocket::Follow(*ev, p.account);
                redirects += 1;
                if (!p.socket) break;
            } else if ((*ev)["ev"] == "joined") {
                p.actor = (*ev)["actor"];
                return *ev;
            }
        }
        ADD_FAILURE() << "no join of " << request;
        return {};
    }
    // The match set up again as at its start, then the cached moves made on it, as the game does.
    void Resume(Player& p, const std::string& room, std::size_t cached) {
        p.board = std::make_unique<server::RoomBoard>(server::RoomBoard::ForRoom(room, kGridSize), &layouts);
        for (std::size_t i = 0; i < cached; ++i) {
            auto move = p.socket->Until("move");
            ASSERT_TRUE(move) << "cached move " << i;
            EXPECT_TRUE((*move)["cached"].get<bool>());
            Make(p, *move);
        }
    }
    static void Make(Player& p, const Json& move) {
        const auto cells = MoveMessage::ReadMove(move["data"].get<std::vector<std::uint8_t>>());
        ASSERT_TRUE(cells);
        const auto outcome =
            p.board->Play(p.board->Turn(), {(*cells)[0], (*cells)[1], (*cells)[2], (*cells)[3]});
        ASSERT_EQ(outcome.verdict, server::RoomBoard::Verdict::Played) << outcome.reason;
    }
    // The player on turn makes the first swap its board accepts; both see it; the master
    // (player 1) begins the next turn and finishes it for the player not on turn.
    void Turn() {
        Player& mover = first.board->Turn() == 1 ? first : second;
        const auto swap = mover.board->AcceptedSwaps().front();
        mover.socket->Send({{"op", "move"},
                            {"data", MoveMessage::Move(swap[0], swap[1], swap[2], swap[3])},
                            {"finished", true}});
        for (Player* p : {&first, &second}) {
            auto move = p->socket->Until("move");
            ASSERT_TRUE(move) << "player " << p->actor << " was not sent the move";
            Make(*p, *move);
        }
        ASSERT_EQ(first.board->Position(), second.board->Position());
        if (first.board->Winner() != 0) return;
        first.socket->Send({{"op", "beginTurn"}});
        auto begun = first.socket->Until("turnBegins");
        ASSERT_TRUE(begun);
        ASSERT_TRUE(second.socket->Until("turnBegins"));
        const int turn = (*begun)["turn"];
        first.socket->Send({{"op", "markFinished"}, {"actor", turn % 2 == 0 ? second.actor : first.actor}});
    }
    // Polls `done` for up to ten seconds.
    template <class Done>
    static bool Eventually(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    }

    TileFormats layouts;
    TestRedisPlace redis;
    std::string pg;
    Player first, second;
    int redirects = 0;
};

}  // namespace

TEST_F(Nodes, AMatchWhoseNodeIsKilledFinishesOnAnotherWithOneResult) {
    TURFSWAP_REQUIRE_REDIS(place);
    TURFSWAP_REQUIRE_POSTGRES(conn);
    redis = place;
    pg = conn;
    auto nodeA = StartNode();
    auto nodeB = StartNode();
    auto nodeC = StartNode();
    ASSERT_FALSE(HasFatalFailure());
    auto a = TestClient::SignIn(nodeA->Port(), "journal-a");
    auto b = TestClient::SignIn(nodeA->Port(), "journal-b");
    ASSERT_TRUE(a && b);
    first.account = *a;
    second.account = *b;

    const Json created = Connect(first, nodeA->Port(),
                                 {{"op", "create"},
                                  {"maxPlayers", 2},
                                  {"playerTtl", 60000},
                                  {"emptyRoomTtl", 0},
                                  {"props", {{"gridsize", kGridSize}}},
                                  {"lobbyProps", {"gridsize"}}});
    ASSERT_FALSE(created.empty());
    const std::string room = created["room"]["name"];
    ASSERT_FALSE(Connect(second, nodeA->Port(), {{"op", "join"}, {"room", room}}).empty());
    Resume(first, room, 0);
    Resume(second, room, 0);
    first.socket->Send({{"op", "markFinished"}, {"actor", second.actor}});
    for (int i = 0; i < kMovesBeforeTheKill; ++i) {
        Turn();
        ASSERT_FALSE(HasFatalFailure());
    }
    const std::string before = first.board->Position();

    // The journal is written beside the relay: the kill comes once the moves are in it.
    server::RedisLink link(redis.address);
    const std::string log = redis.prefix + "room:" + room + ":log";
    auto journaled = [&](const char* kind) {
        int n = 0;
        for (const auto& e : link.Command({"XRANGE", log, "-", "+"}).elements)
            n += Json::parse(e.elements[1].elements[1].text)["k"] == kind;
        return n;
    };
    // Every move, and the finish of the player not on turn for every turn begun.
    ASSERT_TRUE(Eventually([&] {
        return journaled("move") == kMovesBeforeTheKill && journaled("finished") == kMovesBeforeTheKill + 1;
    }));
    const std::string owner = link.Command({"HGET", redis.prefix + "room:" + room, "node"}).text;
    ASSERT_FALSE(owner.empty());
    nodeA->Kill();
    first.socket.reset();
    second.socket.reset();
    // Until the dead node's key is gone, its room stays its own.
    ASSERT_TRUE(Eventually([&] {
        return link.Command({"EXISTS", redis.prefix + "node:" + owner}).integer == 0;
    }));

    // They come back through two other nodes: B takes the room over, C sends the second
    // player on to B. The same actors, the moves so far, the same board.
    for (Player* p : {&first, &second}) {
        const int actor = p->actor;
        const std::uint16_t through = p == &first ? nodeB->Port() : nodeC->Port();
        const Json joined = Connect(*p, through, {{"op", "join"}, {"room", room}});
        ASSERT_FALSE(joined.empty());
        EXPECT_EQ(p->actor, actor);
        Resume(*p, room, kMovesBeforeTheKill);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(p->board->Position(), before);
    }
    EXPECT_NE(link.Command({"HGET", redis.prefix + "room:" + room, "node"}).text, owner);
    EXPECT_EQ(redirects, 1) << "the second player, sent from C to B";

    // The match goes on on B's board to its end.
    for (int turn = 0; turn < 400 && first.board->Winner() == 0; ++turn) {
        ASSERT_FALSE(first.board->AcceptedSwaps().empty()) << "a dead board: pick another seed";
        Turn();
        ASSERT_FALSE(HasFatalFailure());
    }
    const int winner = first.board->Winner();
    ASSERT_NE(winner, 0);
    EXPECT_EQ(second.board->Winner(), winner);
    // B's board agrees: it takes no move after the last.
    Player& next = first.board->Turn() == 1 ? first : second;
    next.socket->Send({{"op", "move"}, {"data", MoveMessage::Move(0, 0, 1, 0)}, {"finished", true}});
    auto refused = next.socket->Until("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["code"], "matchOver");
    for (Player* p : {&first, &second}) p->socket->Send({{"op", "leave"}, {"inactive", false}});
    for (Player* p : {&first, &second}) ASSERT_TRUE(p->socket->Until("left"));

    // One result, counted once: the winner's one win and the loser's one loss.
    TempFolder dir;
    auto store = server::Server::OpenStorage(TestSettings(dir, pg));
    const TestPlayer& won = winner == 1 ? first.account : second.account;
    const TestPlayer& lost = winner == 1 ? second.account : first.account;
    ASSERT_TRUE(Eventually([&] {
        auto game = store->GetGame(room);
        return game && game->winner != 0 && !game->moves.empty();
    }));
    const auto game = store->GetGame(room);
    EXPECT_EQ(game->winner, winner);
    EXPECT_EQ(game->declaredBy, won.id);
    EXPECT_EQ(std::count(game->moves.begin(), game->moves.end(), ';') + 1, first.board->MovesPlayed());
    const auto w = store->GetAccount(won.id), l = store->GetAccount(lost.id);
    ASSERT_TRUE(w && l);
    EXPECT_EQ(w->wins, 1);
    EXPECT_EQ(w->losses, 0);
    EXPECT_EQ(l->wins, 0);
    EXPECT_EQ(l->losses, 1);
    // The ended room leaves nothing in Redis.
    EXPECT_TRUE(Eventually([&] { return link.Command({"EXISTS", log}).integer == 0; }));
}
