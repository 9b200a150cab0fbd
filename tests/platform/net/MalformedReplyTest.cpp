// Every reply handler of the room client and the backend client fed messages
// of the right name with members missing or of the wrong type: each is
// dropped with a line in the log, nothing throws out of Poll(), the client's
// state stays as it was and the next good message is still handled.
#include "platform/net/BackendClient.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/RoomClient.h"
#include "tests/support/ScriptedNet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

// Counts events without telling them apart, since the tests ask only whether the listener heard
// anything. Lost connections, disconnects and leaving a room are not overridden here and so do not
// count.
struct CountingListener : RoomListener {
    int calls = 0;
    void OnConnectedToMaster() override { ++calls; }
    void OnJoinedRoom() override { ++calls; }
    void OnError(const std::string&, const std::string&) override { ++calls; }
    void OnWarning(const std::string&) override { ++calls; }
    void OnRandomJoinFailed(const std::string&) override { ++calls; }
    void OnJoinRoomFailed(const std::string&) override { ++calls; }
    void OnPlayerConnected(const RoomPlayerInfo&) override { ++calls; }
    void OnPlayerActivityChanged(const RoomPlayerInfo&) override { ++calls; }
    void OnPlayerLeft(const RoomPlayerInfo&) override { ++calls; }
    void OnMasterClientSwitched(int) override { ++calls; }
    void OnTurnBegins(int) override { ++calls; }
    void OnTurnCompleted(int) override { ++calls; }
    void OnPlayerMove(int, int, const std::vector<std::uint8_t>&) override { ++calls; }
    void OnPlayerFinished(int, int, const std::vector<std::uint8_t>&) override { ++calls; }
};

// Brings a client into a room with known values, so that a test can send one bad message and see
// that none of them moved. The socket is scripted; no network is involved.
class MalformedRoomEvents : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        room_.SetLog([this](const std::string& line) { log_.push_back(line); });
        room_.ConnectToRegion("us", "1");
        Deliver(R"({"ev":"welcome","userId":"p1","playersOnline":3,"serverTime":1000})");
        // The second player has no "name" and the join still succeeds: a missing optional member
        // is not malformed. Turn 4, master 1 and two players are the values the test compares
        // against later.
        Deliver(R"({"ev":"joined","actor":1,"room":{"name":"r1","maxPlayers":2,"master":1,"turn":4,)"
                R"("players":[{"actor":1,"userId":"p1","name":"Ana"},{"actor":2,"userId":"p2"}]}})");
        // A fatal failure in SetUp keeps the test body from running, so no case is judged on a
        // client that never joined.
        ASSERT_TRUE(room_.InRoom());
        // The welcome and the join above were heard too; from here on the count covers only what
        // the test delivers.
        listener_.calls = 0;
    }
    void Deliver(const std::string& text) {
        // Calls the handler the client gave its socket, as a real connection would, then polls, so
        // the message has been dealt with when this returns.
        socket_->handlers.message(text);
        room_.Poll();
    }

    // The loop, the listener and the socket pointer stand before `room_` because its initializer
    // uses them. Members are destroyed in reverse order, so the client goes before the loop and
    // listener it refers to.
    NetLoop loop_{1};
    CountingListener listener_;
    // Not owned. The client holds the shared pointer the factory returns, so this is valid only as
    // long as the client keeps that socket.
    ScriptedSocket* socket_ = nullptr;
    RoomClient room_{loop_, &listener_, [this](NetLoop&, WsConnection::Handlers h) {
                         auto s = std::make_shared<ScriptedSocket>(std::move(h));
                         socket_ = s.get();
                         return s;
                     }};
    std::vector<std::string> log_;
};

TEST_P(MalformedRoomEvents, AreDroppedAndLoggedAndTheClientGoesOn) {
    ASSERT_NO_THROW(Deliver(GetParam()));
    EXPECT_EQ(listener_.calls, 0);
    // The log is not cleared after SetUp, so exactly one line also proves that the good welcome
    // and join logged nothing.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("dropped"), std::string::npos) << log_[0];
    ASSERT_TRUE(room_.InRoom());
    // From here to the player count, each check guards against a message being applied in part: a
    // bad "joined" for r2 must leave r1 in place, and a bad "playerJoined" must not make a third
    // player.
    EXPECT_EQ(room_.Room()->name, "r1");
    EXPECT_EQ(room_.Room()->master, 1);
    EXPECT_EQ(room_.Turn(), 4);
    EXPECT_EQ(room_.Room()->players.size(), 2u);
    EXPECT_EQ(room_.PlayersOnline(), 3);
    // A well-formed event straight afterwards shows that the connection still works: one listener
    // call, and the turn goes from 4 to 5.
    Deliver(R"({"ev":"turnBegins","turn":5})");
    EXPECT_EQ(listener_.calls, 1);
    EXPECT_EQ(room_.Turn(), 5);
}

// The cases run from text that is no JSON, through a wrong top-level type, to single members
// missing or of the wrong type. Numbers are held to their range as well: turn 99999999999 does not
// fit a 32-bit int, 300 does not fit a byte, and 2.5 is no actor. Nothing is converted, so turn
// "5" is refused although its text reads as a number. Some r2 cases have a good name and one bad
// member deeper in, so a handler must check the whole message before it changes any state.
INSTANTIATE_TEST_SUITE_P(
    EveryHandler, MalformedRoomEvents,
    ::testing::Values(R"(not json)", R"([1,2])", R"({"ev":7})", R"({"ev":"welcome","userId":12})",
                      R"({"ev":"welcome","serverTime":"soon"})", R"({"ev":"pong","playersOnline":"many"})",
                      R"({"ev":"pong","id":1.5})", R"({"ev":"error","code":3})",
                      R"({"ev":"warning","reason":{}})", R"({"ev":"joined"})",
                      R"({"ev":"joined","room":"r2"})",
                      R"({"ev":"joined","room":{"name":"r2","players":{}}})",
                      R"({"ev":"joined","room":{"name":"r2","players":[{"actor":"one"}]}})",
                      R"({"ev":"joined","room":{"name":"r2","turn":99999999999}})",
                      R"({"ev":"joinRandomFailed","reason":false})", R"({"ev":"joinFailed","reason":[]})",
                      R"({"ev":"playerJoined"})", R"({"ev":"playerJoined","player":[]})",
                      R"({"ev":"playerJoined","player":{"actor":3,"props":5}})",
                      R"({"ev":"playerActivity","actor":2,"inactive":"yes"})",
                      R"({"ev":"playerLeft","actor":"2"})", R"({"ev":"master","actor":2.5})",
                      R"({"ev":"roomState","open":1})", R"({"ev":"props","actor":2,"props":[]})",
                      R"({"ev":"turnBegins","turn":"5"})", R"({"ev":"turnCompleted","turn":true})",
                      R"({"ev":"move","actor":2,"turn":4,"data":[1,2,300]})",
                      R"({"ev":"move","actor":2,"turn":4,"data":"abc"})",
                      R"({"ev":"move","actor":2,"turn":4,"data":[1],"finished":"no"})"));

// `call` is compared with the method names in the test below, and `reply` is the body the scripted
// HTTP object returns for it.
struct BackendCase {
    const char* call;
    const char* reply;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BackendCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const BackendCase& c, std::ostream* os) {
    *os << c.call << " " << c.reply;
}

class MalformedBackendReplies : public ::testing::TestWithParam<BackendCase> {};

TEST_P(MalformedBackendReplies, ReachTheErrorHandlerAsABadReply) {
    auto http = std::make_shared<ScriptedHttp>();
    http->body = GetParam().reply;
    BackendClient backend(http);
    std::vector<std::string> log;
    backend.SetLog([&](const std::string& line) { log.push_back(line); });
    int successes = 0;
    BackendError error;
    auto fail = [&](const BackendError& e) { error = e; };
    // Generic, because each call hands its success handler a different type; one counter then
    // serves them all.
    auto ok = [&](const auto&) { ++successes; };
    const std::string call = GetParam().call;
    // A case whose name matches none of these lines makes no call. It cannot pass unnoticed, since
    // `error` then stays empty and the "BadReply" check fails.
    if (call == "LoginWithCustomId") backend.LoginWithCustomId("device", true, ok, fail);
    if (call == "GetRoomToken") backend.GetRoomToken(ok, fail);
    if (call == "GetTitleData") backend.GetTitleData(ok, fail);
    if (call == "GetRegions") backend.GetRegions(ok, fail);
    if (call == "ExecuteCloudFunction") backend.ExecuteCloudFunction("getOwnRecords", {}, true, ok, fail);
    if (call == "UpdateDisplayName") backend.UpdateDisplayName("Ana", ok, fail);
    if (call == "UpdateAvatarUrl") backend.UpdateAvatarUrl("3", ok, fail);
    if (call == "GetLeaderboard") backend.GetLeaderboard("Elo", 0, 3, ok, fail);
    if (call == "GetLeaderboardAroundPlayer") backend.GetLeaderboardAroundPlayer("Elo", "p", 99, ok, fail);
    ASSERT_NO_THROW(backend.Poll());
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(error.error, "BadReply");
    EXPECT_FALSE(error.message.empty());
    // Matters for the login cases: a reply with a playerId but no sessionTicket must not leave the
    // client half signed in.
    EXPECT_FALSE(backend.IsLoggedIn());
    // One bad reply gives one line, also for GetRegions, which makes two calls when all goes well.
    EXPECT_EQ(log.size(), 1u);
}

// A list with one bad element fails as a whole: ["us",3] gives an error, not the single region
// "us". Likewise the text "1200" is not read as a number, and -0.5 is no position. A new backend
// call needs both its cases here and a line in the test that starts it.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, MalformedBackendReplies,
    ::testing::Values(BackendCase{"LoginWithCustomId", R"([])"},
                      BackendCase{"LoginWithCustomId", R"({"playerId":"p"})"},
                      BackendCase{"LoginWithCustomId", R"({"playerId":5,"sessionTicket":"t"})"},
                      BackendCase{"GetRoomToken", R"({})"}, BackendCase{"GetRoomToken", R"({"token":1})"},
                      BackendCase{"GetTitleData", R"({"data":"x"})"},
                      BackendCase{"GetTitleData", R"({"data":{"version":1}})"},
                      BackendCase{"GetRegions", R"({})"}, BackendCase{"GetRegions", R"({"regions":"us"})"},
                      BackendCase{"GetRegions", R"({"regions":["us",3]})"},
                      BackendCase{"ExecuteCloudFunction", R"({"functionResult":[]})"},
                      BackendCase{"ExecuteCloudFunction", R"({"functionResult":{"messageValue":7}})"},
                      BackendCase{"ExecuteCloudFunction", R"({"functionResult":{},"logs":{}})"},
                      BackendCase{"ExecuteCloudFunction", R"({"functionResult":{},"logs":[3]})"},
                      BackendCase{"UpdateDisplayName", R"({"displayName":["Ana"]})"},
                      BackendCase{"UpdateAvatarUrl", R"({})"}, BackendCase{"GetLeaderboard", R"({})"},
                      BackendCase{"GetLeaderboard", R"({"leaderboard":[{"statValue":"1200"}]})"},
                      BackendCase{"GetLeaderboardAroundPlayer", R"({"leaderboard":[{"position":-0.5}]})"},
                      BackendCase{"GetLeaderboardAroundPlayer", R"({"leaderboard":["row"]})"}));

// Here the error reply itself is malformed: "error" is a number and "errorMessage" a list. The
// HTTP status does not depend on the body, so 409 survives and callers can still act on it, while
// the unreadable error code becomes "BadReply".
TEST(MalformedBackendError, AnErrorReplyOfTheWrongShapeIsStillAnError) {
    auto http = std::make_shared<ScriptedHttp>();
    http->status = 409;
    http->body = R"({"error":409,"errorMessage":["Name not available"]})";
    BackendClient backend(http);
    BackendError error;
    backend.UpdateDisplayName("Ana", nullptr, [&](const BackendError& e) { error = e; });
    ASSERT_NO_THROW(backend.Poll());
    EXPECT_EQ(error.status, 409);
    EXPECT_EQ(error.error, "BadReply");
}

}  // namespace
}  // namespace turfswap::test
