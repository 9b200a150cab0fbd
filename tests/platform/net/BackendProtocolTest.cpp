/*
 * Drives the backend client through sign-in, cloud functions, names and leaderboards against the
 * server its fixture starts, once for each store named at the end. A call returns before its reply
 * is in, so a test stores the outcome in locals captured by reference and pumps the session until
 * a flag or value changes. Those locals must therefore outlive the wait. The regions test at the
 * end needs no server: a scripted HTTP object answers it, and one Poll() is enough.
 */
#include "tests/platform/net/OnlineSession.h"
#include "tests/support/ScriptedNet.h"
#include "version/Version.h"

namespace turfswap::test {
namespace {

using BackendProtocol = OnlineSession;

// Runs a cloud function and waits for its "messageValue".
std::string CloudValue(OnlineSession& s, Player& p, const std::string& fn, const nlohmann::json& args,
                       const std::function<bool(const std::function<bool()>&)>& pump,
                       BackendError* error = nullptr) {
    std::string value;
    bool done = false;
    p.backend.ExecuteCloudFunction(
        fn, args, true,
        [&](const CloudResult& r) {
            // A reply without "messageValue" also gives empty text, so an empty return is not
            // proof of failure; pass `error` to tell the two apart.
            value = r.result.value("messageValue", "");
            done = true;
        },
        [&](const BackendError& e) {
            // Written only on failure. A success leaves the caller's object as it was, which is
            // why the retry loops below reset theirs before each call.
            if (error) *error = e;
            done = true;
        });
    pump([&] { return done; });
    (void)s;
    return value;
}

TEST_P(BackendProtocol, HumanMatchCountsAsItsBoardDecidesAndUpdatesTheLeaderboard) {
    auto [a, b] = Match("ana", "ben", 7);
    // PumpUntil is a protected member of the fixture, so the free function CloudValue can reach it
    // only through a lambda made inside the test.
    auto pump = [this](const std::function<bool()>& f) { return PumpUntil(f); };
    std::string room = a->room.Room()->name;
    nlohmann::json result = {{"idGame", room}, {"winner", 1}, {"opponentId", ""}};
    // Nothing is decided yet: a declaration is refused, whatever it says.
    BackendError err;
    // The condition itself sends a declaration and pumps until it is answered, so each round is
    // one full retry. It stops at the first answer other than 404.
    PumpUntil([&] {
        err = {};
        CloudValue(*this, *a, "declareResult", result, pump, &err);
        return err.status != 404;  // the room's record is written by the storage thread
    });
    EXPECT_EQ(err.status, 409);
    EXPECT_EQ(err.error, "ResultNotDecided");
    // Ben leaves the match: Ana wins it, and her declaration reads the count back.
    b->room.LeaveRoom(false);
    std::string first;
    // The server learns of Ben's leaving on its own time, so the declaration is repeated until it
    // is accepted. Status 0 is also what an unreachable backend gives; the check of `first` below
    // tells the two apart.
    PumpUntil([&] {
        err = {};
        first = CloudValue(*this, *a, "declareResult", result, pump, &err);
        return err.status == 0;
    });
    EXPECT_EQ(first, "1216/1/0");
    // Ana's accepted result named winner 1. Ben naming winner 2 for the same room contradicts it
    // and must be refused.
    BackendError disagrees;
    CloudValue(*this, *b, "declareResult", {{"idGame", room}, {"winner", 2}, {"opponentId", ""}}, pump,
               &disagrees);
    EXPECT_EQ(disagrees.error, "ResultDisagrees");
    // Ben's refused claim has changed neither record. The ratings lie 16 either side of 1200, so
    // Ana gained what Ben lost: 1216 with 1/0 against 1184 with 0/1.
    EXPECT_EQ(CloudValue(*this, *a, "getOwnRecords", nlohmann::json::object(), pump), "1216/1/0");
    EXPECT_EQ(CloudValue(*this, *b, "getOwnRecords", nlohmann::json::object(), pump), "1184/0/1");

    // Signed in, but never in the room: a valid session alone does not allow a declaration for
    // somebody else's match.
    Player& outsider = LogIn("device-nosy");
    BackendError refused;
    CloudValue(*this, outsider, "declareResult", result, pump, &refused);
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(refused.Report().empty());

    std::vector<LeaderboardEntry> around;
    bool got = false;
    b->backend.GetLeaderboardAroundPlayer(
        "Elo", b->playerId, 99,
        [&](const std::vector<LeaderboardEntry>& e) {
            around = e;
            got = true;
        },
        [&](const BackendError& e) {
            ADD_FAILURE() << e.Report();
            // Set on failure too, so that a refused call ends the wait at once and does not run
            // into the timeout.
            got = true;
        });
    PumpUntil([&] { return got; });
    // Fatal, because the lines below index up to 2. Three players have signed in: Ana leads, Ben
    // is last, and the row between them is not checked.
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].playerId, a->playerId);
    EXPECT_EQ(around[0].value, 1216);
    EXPECT_EQ(around[0].position, 0);
    EXPECT_EQ(around[2].playerId, b->playerId);
    EXPECT_EQ(around[2].value, 1184);
}

TEST_P(BackendProtocol, AFillerResultGoesWithItsMatchAndIsReplayed) {
    Player& p = LogIn("device-filler");
    // The adapter's argument object carries the match; a turn given up is an empty move.
    FillerMatch match{70000, 9, false, {std::array<int, 4>{0, 0, 8, 8}, std::nullopt}};
    const auto args = BackendClient::DeclareArguments(p.playerId, 1, "", match);
    EXPECT_EQ(args["match"]["moves"], nlohmann::json::parse("[[0, 0, 8, 8], []]"));
    // Without a filler match the key is left out altogether, not sent as null or as an empty
    // object.
    EXPECT_FALSE(BackendClient::DeclareArguments("room", 1, "", std::nullopt).contains("match"));
    // The backend replays it: a swap the rules refuse is no win.
    BackendError refused;
    bool done = false;
    // For a filler match the first argument is the player's own id, where the human match above
    // passes the room's name.
    p.backend.DeclareResult(
        p.playerId, 1, "", match, [&](const CloudResult&) { done = true; },
        [&](const BackendError& e) {
            refused = e;
            done = true;
        });
    PumpUntil([&] { return done; });
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.error, "ResultNotReplayed");
}

TEST_P(BackendProtocol, NamesAvatarsTitleDataAndTheTopOfTheBoard) {
    Player& a = LogIn("device-a");
    Player& b = LogIn("device-b");
    std::map<std::string, std::string> title;
    std::string nameA, errorB, avatar;
    a.backend.GetTitleData([&](const auto& d) { title = d; }, nullptr);
    a.backend.UpdateDisplayName(
        "Matcher12", [&](const std::string& n) { nameA = n; }, nullptr);
    // The name must be taken before the second player asks for it, or the refusal expected below
    // could fall on the wrong player.
    PumpUntil([&] { return !title.empty() && !nameA.empty(); });
    EXPECT_EQ(title["version"], turfswap::kVersion);
    b.backend.UpdateDisplayName("Matcher12", nullptr, [&](const BackendError& e) { errorB = e.message; });
    b.backend.UpdateAvatarUrl(
        "3", [&](const std::string& u) { avatar = u; }, nullptr);
    PumpUntil([&] { return !errorB.empty() && !avatar.empty(); });
    EXPECT_EQ(errorB, "Name not available");

    // The regions need no sign-in.
    BackendClient anyone(*loop_, "127.0.0.1", server_->Port());
    std::vector<RegionPing> regions;
    anyone.GetRegions([&](const auto& r) { regions = r; }, nullptr);
    PumpUntil([&] {
        // PumpUntil polls only the clients in `players_`. This one stands outside that list, so
        // the condition has to poll it or its reply would never be handled.
        anyone.Poll();
        return !regions.empty();
    });
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].code, "us");
    // A loopback round trip can take less than a millisecond; the ping must still not come out as
    // 0.
    EXPECT_GE(regions[0].ping, 1);

    std::vector<LeaderboardEntry> top;
    a.backend.GetLeaderboard(
        "Elo", 0, 3, [&](const auto& e) { top = e; }, nullptr);
    PumpUntil([&] { return !top.empty(); });
    // Three rows were asked for, but only two players have signed in, so two come back.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].displayName, "Matcher12");
    EXPECT_EQ(top[1].avatarUrl, "3");

    // A backend that cannot be reached gives a readable error, never a hang.
    BackendClient nowhere(*loop_, "127.0.0.1", 1);
    BackendError e;
    bool failed = false;
    nowhere.LoginWithCustomId("x", true, nullptr, [&](const BackendError& err) {
        e = err;
        failed = true;
    });
    PumpUntil([&] {
        nowhere.Poll();
        return failed;
    });
    EXPECT_EQ(e.status, 0);
    EXPECT_NE(e.Report().find("no connection"), std::string::npos) << e.Report();
}

// The regions' ping is the round trip of a second call, on the connection the first opened; a
// first call that fails is the error.
TEST(BackendRegions, GoTwiceAndEveryRegionHasTheSecondCallsRoundTrip) {
    auto http = std::make_shared<ScriptedHttp>();
    http->body = R"({"regions":["eu","us",""]})";
    BackendClient backend(http);
    std::vector<RegionPing> regions;
    backend.GetRegions([&](const auto& r) { regions = r; }, nullptr);
    backend.Poll();
    // One request for regions makes two calls to the same path, both answered here with the same
    // scripted body.
    EXPECT_EQ(http->paths, std::vector<std::string>(2, "/api/GetRegions"));
    ASSERT_EQ(regions.size(), 2u) << "an empty code is no region";
    EXPECT_EQ(regions[0].code, "eu");
    EXPECT_EQ(regions[1].code, "us");
    EXPECT_GE(regions[0].ping, 1);
    // There is one measurement for the whole list, not one for each region, so the values must be
    // equal.
    EXPECT_EQ(regions[0].ping, regions[1].ping);

    http->status = 0;
    http->body = "connection failed";
    http->paths.clear();
    BackendError error;
    backend.GetRegions(nullptr, [&](const BackendError& e) { error = e; });
    backend.Poll();
    // The failed first call ends the request: no second call is made to time a connection that did
    // not open.
    EXPECT_EQ(http->paths.size(), 1u);
    EXPECT_EQ(error.error, "ConnectionFailed");
}

// The parameter selects the store in SetUp and also becomes the test's name, so a new value may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BackendProtocol, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace turfswap::test
