/*
 * Plays whole matches through real client connections to a server on the loopback address and
 * checks what each player is told. The fixture's Match, SignIn and LogIn supply players, each with
 * a room client and a log of the events it received. Tests act on the room client, wait with
 * PumpUntil until a log shows the effect, then compare logs. PlayTurns carries the ordinary turn
 * cycle, so each test adds only its own disturbance. The suite runs once for each of the two store
 * kinds named at the end.
 */
#include "platform/net/WsConnection.h"
#include "tests/platform/net/OnlineSession.h"
#include "version/Version.h"

namespace turfswap::test {
namespace {

// The room protocol's own cases send moves of no particular board: the rooms relay unchecked.
struct RoomProtocol : OnlineSession {
    // GoogleTest builds the fixture before it calls SetUp, so the flag already holds when any
    // setup code reads it.
    RoomProtocol() { verifiedRooms = false; }
};

// Plays `turns` turns the way the game's controllers do: the master marks
// the player who does not move finished, the mover sends its move with the
// finished flag, and after the turn completes the master begins the next.
void PlayTurns(OnlineSession& s, Player& master, Player& other, int turns,
               const std::function<bool(const std::function<bool()>&)>& pump) {
    for (int i = 0; i < turns; ++i) {
        // The number comes from the room and not from i, so a second call carries on: after two
        // turns the next call starts at turn 2. Even turns belong to the master, odd ones to the
        // other player.
        int t = master.room.Turn();
        Player& mover = t % 2 == 0 ? master : other;
        Player& idle = t % 2 == 0 ? other : master;
        ASSERT_TRUE(mover.room.IsMyTurn()) << "turn " << t;
        ASSERT_FALSE(idle.room.IsMyTurn()) << "turn " << t;
        // The idle player must be marked first. The mover's finished move is then the last one
        // outstanding, and the turn completes on it.
        master.room.MarkPlayerFinished(idle.room.LocalActor());
        // Keeps x in 0 to 5 and x + 1 in 1 to 6. Turn 5 sends 2,5,0,6,0 and turn 6 starts again at
        // 2,0,0,1,0.
        auto x = static_cast<std::uint8_t>(t % 6);
        mover.room.SendMove({2, x, 0, static_cast<std::uint8_t>(x + 1), 0}, true);
        // The turn number is part of the awaited text, so an event from an earlier turn can't end
        // the wait. Both logs are watched before the master begins the next turn, which keeps the
        // two clients in step.
        std::string done = "completed " + std::to_string(t);
        pump([&] { return master.log.Has(done) && other.log.Has(done); });
        master.room.BeginTurn();
        std::string next = "begins " + std::to_string(t + 1);
        pump([&] { return master.log.Has(next) && other.log.Has(next); });
    }
    (void)s;
}

// Matching by size, then six full turns, an emote and a repeated finish. The order matters: the
// emote and the repeated finish both fall in turn 6, which stays open because nobody marks the
// idle player finished.
TEST_P(RoomProtocol, TwoPlayersMatchByBoardSizeAndSeeTheSameTurnEvents) {
    auto [a, b] = Match("ana", "ben", 7);
    Player& c = SignIn("device-cy", "cy");
    Search(c, 8);
    EXPECT_NE(c.room.Room()->name, a->room.Room()->name) << "a size-8 search never meets a size-7 room";
    EXPECT_EQ(c.room.Room()->players.size(), 1u);

    EXPECT_TRUE(a->room.IsMasterClient());
    EXPECT_FALSE(b->room.IsMasterClient());
    EXPECT_EQ(a->room.Room()->players.size(), 2u);
    a->room.SetRoomOpenVisible(false, false);
    auto pump = [this](const std::function<bool()>& f) { return PumpUntil(f); };
    PlayTurns(*this, *a, *b, 6, pump);

    // An emote goes to both, the sender included, without finishing the turn.
    b->room.SendMove({3, 2, 4}, false);
    // Reads as actor 2, turn 6, then the bytes sent. Turn 6 is the master's, so this also shows
    // that an unfinished move may come from the player who is not on turn.
    PumpUntil([&] { return a->log.Has("move 2 6 3,2,4") && b->log.Has("move 2 6 3,2,4"); });

    const std::vector<std::string> firstTurns = {"finished 1 0 2,0,0,1,0", "completed 0", "begins 1",
                                                 "finished 2 1 2,1,0,2,0", "completed 1", "begins 2"};
    // Must stop the test when the log is short: std::equal below takes no end for its second range
    // and would read past it.
    ASSERT_GE(a->log.turnEvents.size(), firstTurns.size());
    EXPECT_TRUE(std::equal(firstTurns.begin(), firstTurns.end(), a->log.turnEvents.begin()));
    EXPECT_EQ(a->log.turnEvents, b->log.turnEvents);
    EXPECT_TRUE(c.log.turnEvents.empty());

    // A second finished message in one turn is refused with a warning.
    a->room.SendMove({2, 0, 1, 1, 1}, true);
    a->room.SendMove({2, 0, 2, 1, 2}, true);
    PumpUntil([&] {
        return std::any_of(a->log.lines.begin(), a->log.lines.end(),
                           [](const std::string& l) { return l.rfind("warning ", 0) == 0; });
    });
    // The accepted move is awaited first, so the absence of the second one is checked on a log
    // that has already reached turn 6.
    PumpUntil([&] { return b->log.Has("finished 1 6 2,0,1,1,1"); });
    EXPECT_FALSE(b->log.Has("finished 1 6 2,0,2,1,2"));
}

TEST_P(RoomProtocol, DroppedPlayerTurnsInactiveAndComesBackToTheCachedMoves) {
    auto [a, b] = Match("ana", "ben", 7);
    auto pump = [this](const std::function<bool()>& f) { return PumpUntil(f); };
    PlayTurns(*this, *a, *b, 2, pump);
    // Copied before the connection drops, to be compared with what the returning client gets.
    std::string roomName = a->room.Room()->name;
    std::string benId = b->playerId;

    // Ben's game loses its connection.
    b->room.Disconnect();
    PumpUntil([&] { return a->log.Has("inactive 2"); });
    // The player stays in the room's list under the same actor number and is only flagged
    // inactive, which leaves the place free to return to.
    EXPECT_TRUE(a->room.Room()->Player(2)->inactive);

    // It signs in again and returns to the same room as the same player.
    Player& back = SignIn("device-ben", "ben");
    EXPECT_EQ(back.playerId, benId);
    back.room.JoinRoom(roomName);
    PumpUntil([&] { return back.log.Has("joined"); });
    EXPECT_EQ(back.room.LocalActor(), 2);
    PumpUntil([&] { return back.log.turnEvents.size() >= 2; });
    // Only the two finished moves are replayed, Ben's own among them. The completed and begins
    // events are not, so the turn number is checked separately below.
    EXPECT_EQ(back.log.turnEvents,
              (std::vector<std::string>{"finished 1 0 2,0,0,1,0", "finished 2 1 2,1,0,2,0"}));
    EXPECT_EQ(back.room.Turn(), 2);
    // The master has to see actor 2 active again before play resumes. Turn 2 is even, so the
    // master moves and the returned player is the idle one.
    PumpUntil([&] { return a->log.Has("active 2"); });

    // The match goes on.
    PlayTurns(*this, *a, back, 1, pump);
}

TEST_P(RoomProtocol, BadMessagesAndBadTokensAreRefusedWhileAnotherMatchGoesOn) {
    auto [a, b] = Match("ana", "ben", 7);

    // A client with a forged token, one with an old version, one with no service at all.
    Player& forged = LogIn("device-forger");
    // The player id is the right one, so the refusal has to come from the rest of the token.
    forged.room.SetAuthValues(forged.playerId, "room." + forged.playerId + ".9999999999.00");
    forged.room.ConnectToRegion("us", turfswap::kVersion);
    Player& old = SignIn("device-old", "old");
    old.room.Disconnect();
    // The first sign-in used the current version. Waiting for the disconnect to finish makes the
    // recorded failure belong to the second attempt.
    PumpUntil([&] { return !old.room.IsConnected(); });
    old.room.ConnectToRegion("us", "0.5");
    Player& lost = LogIn("device-lost");
    lost.room.SetServer("127.0.0.1", 1);
    lost.room.ConnectToRegion("us", turfswap::kVersion);
    PumpUntil(
        [&] { return !forged.log.failure.empty() && !old.log.failure.empty() && !lost.log.failure.empty(); });
    EXPECT_NE(forged.log.failure.find("token"), std::string::npos) << forged.log.failure;
    EXPECT_NE(old.log.failure.find("version"), std::string::npos) << old.log.failure;
    EXPECT_FALSE(forged.room.IsConnected());

    // Raw garbage on a WebSocket: answered with an error and closed before sign-in.
    std::vector<std::string> got;
    std::string closedWith;
    // Guards got and closedWith, which the socket callbacks fill while the test thread reads them.
    std::mutex m;
    auto raw = WsConnection::Create(*loop_, {nullptr,
                                             [&](std::string t) {
                                                 std::lock_guard l(m);
                                                 got.push_back(t);
                                             },
                                             [&](std::string r, bool) {
                                                 std::lock_guard l(m);
                                                 // An empty reason becomes "closed", so a non-empty
                                                 // closedWith can serve as the sign that the
                                                 // connection has ended.
                                                 closedWith = r.empty() ? "closed" : r;
                                             }});
    raw->Open("127.0.0.1", port_, "/room");
    // Sent straight after Open, without waiting for the connection. The lone brace is incomplete
    // JSON and draws the single reply; the three after it get no answer.
    for (const char* junk : {"{", "[]", "{\"op\":\"hello\",\"version\":7}", "{\"op\":\"move\"}"})
        raw->Send(junk);
    PumpUntil([&] {
        std::lock_guard l(m);
        return !closedWith.empty();
    });
    {
        std::lock_guard l(m);
        ASSERT_EQ(got.size(), 1u) << "the first bad message before sign-in closes the connection";
        EXPECT_NE(got.front().find("badMessage"), std::string::npos) << got.front();
        EXPECT_NE(closedWith.find("parse error"), std::string::npos) << closedWith;
    }

    // Meanwhile the match in the other room is untouched.
    auto pump = [this](const std::function<bool()>& f) { return PumpUntil(f); };
    PlayTurns(*this, *a, *b, 2, pump);
    EXPECT_EQ(a->log.turnEvents, b->log.turnEvents);
}

TEST_P(RoomProtocol, EventsReachTheGameOnlyWhenItsLoopPollsOnItsThread) {
    auto [a, b] = Match("ana", "ben", 7);
    a->room.MarkPlayerFinished(2);
    a->room.SendMove({2, 1, 0, 2, 0}, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the network has delivered by now
    EXPECT_TRUE(b->log.turnEvents.empty()) << "nothing reaches the game between frames";
    // One finished move with the other player already marked yields two events, finished and
    // completed. The lower bound leaves room for other events handled in the same poll.
    int handled = b->room.Poll();
    EXPECT_GE(handled, 2);
    EXPECT_EQ(b->log.turnEvents, (std::vector<std::string>{"finished 1 0 2,1,0,2,0", "completed 0"}));
    PumpUntil([&] { return a->log.turnEvents.size() == 2; });
    // The log notes the thread of its callbacks, so a callback run straight from the network
    // thread would show up here.
    for (Player* p : {a, b})
        for (auto id : p->log.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_P(RoomProtocol, ServerTimeAndPlayersOnline) {
    Player& a = SignIn("device-a", "a");
    Player& b = SignIn("device-b", "b");
    EXPECT_GE(b.room.PlayersOnline(), 2);
    auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    // Allows two seconds either way between the server's time and this machine's clock.
    EXPECT_NEAR(static_cast<double>(a.room.ServerTimeMs()), static_cast<double>(wall), 2000.0);
    EXPECT_TRUE(a.room.IsMyTurn()) << "outside a room every turn is mine";
    EXPECT_TRUE(a.room.IsMasterClient()) << "outside a room the client counts as master";
    EXPECT_EQ(a.room.UserId(), a.playerId);
}

// Uses the store name as the test suffix, so a failure ends in /sqlite or /postgres and not in an
// index.
INSTANTIATE_TEST_SUITE_P(Stores, RoomProtocol, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace turfswap::test
