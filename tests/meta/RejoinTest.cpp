// Coming back to a match's room, on scripted connections with the frame time
// given by the test: a kept room is joined instead of a search and its past
// reaches the match as cached moves, then the mark that it has all come; a
// room that is gone is forgotten and the search goes on; the room is kept
// once both players are in and forgotten with the result; a connection lost
// in a match is tried again after a wait that doubles, until the room's
// time-to-live runs out; a refused move of ours reaches the match, and coming
// back leaves the room as inactive and joins it again; an opponent gone
// inactive is not one gone for good; a room on another server node is joined
// there after a redirect, and kept.
#include "meta/RpsDemoConnect.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "tests/support/FakeFillerPool.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/ScriptedNet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

using Json = nlohmann::json;
constexpr const char* kRoom = "abcdefghijkl";

// What the match controller would hear from its room, one line an event.
class RecordingEvents : public MatchRoomEvents {
public:
    void OnPlayerActivityChanged(const std::string& name, bool inactive) override {
        heard.push_back(name + (inactive ? " inactive" : " active"));
    }
    void OnPlayerLeft(const std::string& name) override { heard.push_back(name + " left"); }
    void OnPlayerFinished(int32_t player, int32_t turn, const std::vector<uint8_t>&) override {
        heard.push_back("finished " + std::to_string(player) + " " + std::to_string(turn));
    }
    void OnCachedMove(int32_t player, int32_t turn, const std::vector<uint8_t>&) override {
        heard.push_back("cached " + std::to_string(player) + " " + std::to_string(turn));
    }
    void OnCacheDelivered() override { heard.push_back("past delivered"); }
    void OnMoveRefused(const std::string& code) override { heard.push_back("refused " + code); }
    std::vector<std::string> heard;
};

class Rejoin : public ::testing::Test {
protected:
    void SetUp() override {
        store.SetInt(Prefs::FillerMatchesDisabled, 1);
        matchmaking.Room().SetEvents(&events);
    }
    // The requests of one op sent on the latest connection.
    std::vector<Json> Sent(const std::string& op) const {
        std::vector<Json> out;
        for (const std::string& text : sockets.back()->sent) {
            Json j = Json::parse(text);
            if (j.value("op", "") == op) out.push_back(j);
        }
        return out;
    }
    void Deliver(const Json& event) {
        sockets.back()->handlers.message(event.dump());
        client.Poll();
    }
    void Welcome() {
        Deliver({{"ev", "welcome"}, {"userId", "me"}, {"playersOnline", 2}, {"serverTime", 1000}});
    }
    // The room of a match between us (actor 1) and Bob at `turn`.
    static Json Joined(int turn) {
        const Json players =
            Json::array({{{"actor", 1}, {"userId", "me"}, {"name", "Me"}},
                         {{"actor", 2}, {"userId", "bob"}, {"name", "Bob"}, {"inactive", true}}});
        return {{"ev", "joined"},
                {"actor", 1},
                {"created", false},
                {"room",
                 {{"name", kRoom}, {"maxPlayers", 2}, {"master", 1}, {"turn", turn}, {"players", players}}}};
    }
    // The connection goes without this side asking.
    void Lose() {
        sockets.back()->handlers.closed("connection reset", false);
        client.Poll();
    }
    void Frame(float seconds) {
        matchmaking.Update(seconds);
        client.Poll();
    }
    // Back in the kept room of a match at `turn`.
    void BackInRoom(int turn) {
        store.SetString(Prefs::OnlineRoom, kRoom);
        matchmaking.ConnectToRoom(9);
        Welcome();
        Deliver(Joined(turn));
        matchmaking.inOnlineGame = true;
    }

    MemoryStore store;
    RecordingLog log;
    ScriptedRandom random;
    FixedFillerPool pool{random};
    NetLoop loop{1};
    std::vector<ScriptedSocket*> sockets;
    RoomClient client{loop, &matchmaking, [this](NetLoop&, WsConnection::Handlers h) {
                          auto s = std::make_shared<ScriptedSocket>(std::move(h));
                          sockets.push_back(s.get());
                          return s;
                      }};
    RpsDemoConnect matchmaking{RpsDemoConnectServices{client, store, log, random, pool}};
    RecordingEvents events;
};

TEST_F(Rejoin, AKeptRoomIsJoinedInsteadOfASearchAndItsPastReachesTheMatch) {
    store.SetString(Prefs::OnlineRoom, kRoom);
    matchmaking.ConnectToRoom(9);
    Welcome();
    EXPECT_TRUE(Sent("joinRandom").empty());
    ASSERT_EQ(Sent("join").size(), 1u);
    EXPECT_EQ(Sent("join")[0]["room"], kRoom);
    Deliver(Joined(3));
    EXPECT_TRUE(log.Has("Back in the match's room abcdefghijkl at turn 3"));
    // The room's past: both players' moves, an emote of the past that is not shown again.
    for (const auto& [actor, turn, data] :
         {std::tuple{1, 0, Json{2, 0, 0, 1, 0}}, std::tuple{2, 1, Json{7, 2, 4}},
          std::tuple{2, 1, Json{2, 3, 3, 3, 4}}})
        Deliver({{"ev", "move"},
                 {"actor", actor},
                 {"turn", turn},
                 {"data", data},
                 {"finished", data.size() == 5},
                 {"cached", true}});
    // The ping sent on joining comes back after the past.
    ASSERT_FALSE(Sent("ping").empty());
    Deliver({{"ev", "pong"}, {"id", Sent("ping").back()["id"]}, {"serverTime", 2000}, {"playersOnline", 2}});
    EXPECT_TRUE(events.heard.empty()) << "held until the match has started here";
    matchmaking.Room().MatchStarted();
    matchmaking.Room().Update();
    EXPECT_EQ(events.heard, (std::vector<std::string>{"cached 1 0", "cached 2 1", "past delivered"}));
    EXPECT_EQ(matchmaking.Room().JoinedTurn(), 3);
    EXPECT_EQ(matchmaking.RememberedRoom(), kRoom);
}

TEST_F(Rejoin, ARoomThatIsGoneIsForgottenAndTheSearchGoesOn) {
    store.SetString(Prefs::OnlineRoom, kRoom);
    matchmaking.ConnectToRoom(9);
    Welcome();
    Deliver({{"ev", "joinFailed"}, {"room", kRoom}, {"reason", "no such room"}});
    EXPECT_EQ(matchmaking.RememberedRoom(), "");
    ASSERT_EQ(Sent("joinRandom").size(), 1u);
    EXPECT_EQ(Sent("joinRandom")[0]["expected"]["gridsize"], 9);
}

TEST_F(Rejoin, TheRoomIsKeptOnceBothPlayersAreInAndForgottenWithTheResult) {
    matchmaking.ConnectToRoom(9);
    Welcome();
    Deliver({{"ev", "joinRandomFailed"}, {"reason", "none"}});
    ASSERT_EQ(Sent("create").size(), 1u);
    Deliver({{"ev", "joined"},
             {"actor", 1},
             {"created", true},
             {"room", {{"name", kRoom}, {"maxPlayers", 2}, {"master", 1}, {"players", {{{"actor", 1}}}}}}});
    EXPECT_EQ(matchmaking.RememberedRoom(), "") << "a room waiting for an opponent is no match yet";
    Deliver({{"ev", "playerJoined"}, {"player", {{"actor", 2}, {"userId", "bob"}, {"name", "Bob"}}}});
    EXPECT_EQ(matchmaking.RememberedRoom(), kRoom);
    matchmaking.Room().DeclareResult(1, "");
    EXPECT_EQ(matchmaking.RememberedRoom(), "");
}

// With several server nodes: a random join sent on to the node of a waiting
// room signs in there unseen by matchmaking, and the room kept for coming
// back is the one joined there; a kept room on another node is come back to
// the same way.
TEST_F(Rejoin, ARoomOnAnotherNodeIsJoinedThereAndKept) {
    constexpr const char* kThere = "zyxwvutsrqpo";
    matchmaking.ConnectToRoom(9);
    Welcome();
    ASSERT_EQ(Sent("joinRandom").size(), 1u);
    Deliver({{"ev", "redirect"}, {"address", "127.0.0.1:9002"}, {"room", kThere}});
    ASSERT_EQ(sockets.size(), 2u);
    Welcome();
    ASSERT_EQ(Sent("join").size(), 1u);
    EXPECT_EQ(Sent("join")[0]["room"], kThere);
    EXPECT_TRUE(Sent("create").empty()) << "the search is under way, not failed";
    Deliver({{"ev", "joined"},
             {"actor", 2},
             {"created", false},
             {"room",
              {{"name", kThere},
               {"maxPlayers", 2},
               {"master", 1},
               {"players",
                {{{"actor", 1}, {"userId", "bob"}, {"name", "Bob"}}, {{"actor", 2}, {"userId", "me"}}}}}}});
    EXPECT_EQ(matchmaking.RememberedRoom(), kThere);
    EXPECT_TRUE(log.Has("Joined room: zyxwvutsrqpo"));
}

TEST_F(Rejoin, AKeptRoomOnAnotherNodeIsComeBackTo) {
    store.SetString(Prefs::OnlineRoom, kRoom);
    matchmaking.ConnectToRoom(9);
    Welcome();
    Deliver({{"ev", "redirect"}, {"address", "127.0.0.1:9002"}, {"room", kRoom}});
    Welcome();
    ASSERT_EQ(Sent("join").size(), 1u);
    Deliver(Joined(3));
    EXPECT_TRUE(log.Has("Back in the match's room abcdefghijkl at turn 3"));
    EXPECT_EQ(matchmaking.RememberedRoom(), kRoom);
}

TEST_F(Rejoin, ALostConnectionIsTriedAgainAfterAWaitThatDoublesUntilTheTimeToLiveRunsOut) {
    BackInRoom(2);
    Lose();
    EXPECT_TRUE(matchmaking.Reconnecting());
    // The first try after reconnectSeconds, the next after twice as long.
    for (const float wait : {matchmaking.reconnectSeconds, 2 * matchmaking.reconnectSeconds}) {
        const size_t made = sockets.size();
        Frame(wait - 0.1f);
        EXPECT_EQ(sockets.size(), made) << "not before " << wait << " s";
        Frame(0.2f);
        ASSERT_EQ(sockets.size(), made + 1) << "a new connection after " << wait << " s";
        if (wait == matchmaking.reconnectSeconds) Lose();  // that try fails too
    }
    // The second try gets through: the kept room is joined again.
    Welcome();
    ASSERT_EQ(Sent("join").size(), 1u);
    EXPECT_EQ(Sent("join")[0]["room"], kRoom);
    Deliver(Joined(5));
    EXPECT_FALSE(matchmaking.Reconnecting());
    EXPECT_EQ(matchmaking.Room().JoinedTurn(), 5);

    // Lost for good: every try fails until the room's player time-to-live has run out.
    Lose();
    const size_t before = sockets.size();
    float waited = 0;
    while (matchmaking.Reconnecting() && waited < 70) {
        const size_t made = sockets.size();
        Frame(0.5f);
        waited += 0.5f;
        if (sockets.size() > made) Lose();
    }
    EXPECT_FALSE(matchmaking.Reconnecting());
    EXPECT_NEAR(waited, RpsDemoConnect::kPlayerTtlMs / 1000.0f, 0.5f);
    // Tries at 1, 3, 7, 15 s and every 8 s after (the most): 1 + 2 + 4 + 8 + 8 x 5 = 55 s.
    EXPECT_EQ(sockets.size() - before, 9u);
    EXPECT_EQ(matchmaking.RememberedRoom(), "");
    Frame(10);
    EXPECT_EQ(sockets.size() - before, 9u) << "no try after giving up";
}

TEST_F(Rejoin, ARefusedMoveOfOursReachesTheMatchAndComingBackLeavesAndJoinsAgain) {
    BackInRoom(4);
    Deliver({{"ev", "error"}, {"op", "setProps"}, {"code", "tooManyProps"}, {"reason", "16 at most"}});
    Deliver({{"ev", "error"}, {"op", "move"}, {"code", "turnOver"}, {"reason", "turn 4 ran out"}});
    EXPECT_EQ(events.heard, std::vector<std::string>{"refused turnOver"});
    matchmaking.Room().Rejoin();
    ASSERT_EQ(Sent("leave").size(), 1u);
    EXPECT_EQ(Sent("leave")[0]["inactive"], true) << "as a player who comes back";
    EXPECT_EQ(Sent("join").size(), 1u);
    Deliver({{"ev", "left"}, {"inactive", true}});
    ASSERT_EQ(Sent("join").size(), 2u);
    EXPECT_EQ(Sent("join")[1]["room"], kRoom);
    Deliver(Joined(5));
    EXPECT_EQ(matchmaking.Room().JoinedTurn(), 5);
    EXPECT_EQ(matchmaking.RememberedRoom(), kRoom);
}

TEST_F(Rejoin, AnOpponentGoneInactiveIsNotOneGoneForGood) {
    BackInRoom(1);
    Deliver({{"ev", "playerActivity"}, {"actor", 2}, {"inactive", true}});
    Deliver({{"ev", "playerActivity"}, {"actor", 2}, {"inactive", false}});
    Deliver({{"ev", "playerLeft"}, {"actor", 2}});
    EXPECT_EQ(events.heard, (std::vector<std::string>{"Bob inactive", "Bob active", "Bob left"}));
}

}  // namespace
}  // namespace turfswap::test
