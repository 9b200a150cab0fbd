#include "server/Backend.h"
#include "server/Server.h"
#include "tests/server/support/TestPostgres.h"
#include "tests/server/support/TestStorage.h"
#include "version/Version.h"

#include <gtest/gtest.h>

using namespace turfswap::server;
using turfswap::test::TempFolder;
using Json = nlohmann::json;

namespace {

// The backend's calls, straight through Handle, against SQLite and PostgreSQL.
class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string pg;
        if (GetParam() == "postgres") {
            TURFSWAP_REQUIRE_POSTGRES(conn);
            pg = conn;
        }
        settings_ = turfswap::test::TestSettings(dir_, pg);
        backend_ =
            std::make_unique<Backend>(settings_, Server::OpenStorage(settings_), [this] { return now_; });
    }

    struct Reply {
        int status;
        Json body;
    };
    Reply Call(const std::string& call, const Json& body, const std::string& session = "") {
        auto r = backend_->Handle("/api/" + call, body.dump(), session.empty() ? "" : "Bearer " + session);
        return {r.status, Json::parse(r.body)};
    }
    // Logs a new device in; returns {playerId, session}.
    std::pair<std::string, std::string> Login(const std::string& device) {
        auto r = Call("LoginWithCustomId", {{"customId", device}, {"createAccount", true}});
        EXPECT_EQ(r.status, 200) << r.body;
        return {r.body["playerId"], r.body["sessionTicket"]};
    }
    Reply Cloud(const std::string& session, const std::string& fn, const Json& args) {
        return Call("ExecuteCloudFunction",
                    {{"functionName", fn}, {"functionParameter", args}, {"generatePlayStreamEvent", true}},
                    session);
    }
    std::string Records(const std::string& session) {
        return Cloud(session, "getOwnRecords", Json::object()).body["functionResult"]["messageValue"];
    }

    TempFolder dir_;
    ServerSettings settings_;
    std::int64_t now_ = 1'700'000'000'000;
    std::unique_ptr<Backend> backend_;
};

TEST_P(BackendTest, LoginTokenAndTitleData) {
    auto [id, session] = Login("device-1");
    auto again = Call("LoginWithCustomId", {{"customId", "device-1"}, {"createAccount", true}});
    EXPECT_EQ(again.body["playerId"], id);
    EXPECT_EQ(again.body["newlyCreated"], false);
    auto unknown = Call("LoginWithCustomId", {{"customId", "device-2"}, {"createAccount", false}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body["error"], "AccountNotFound");

    auto token = Call("GetRoomToken", Json::object(), session);
    ASSERT_EQ(token.status, 200);
    EXPECT_EQ(token.body["username"], id);
    TokenSigner signer(settings_.Text("token-secret"));
    EXPECT_EQ(signer.Verify("room", token.body["token"], now_ / 1000), id);
    EXPECT_FALSE(signer.Verify("room", session, now_ / 1000)) << "a session is no room token";
    EXPECT_EQ(Call("GetTitleData", Json::object()).body["data"]["version"], turfswap::kVersion);
    EXPECT_EQ(Records(session), "1200/0/0");

    struct Case {
        std::string call, body, auth;
        int status;
        std::string error;
    };
    const Case refused[] = {
        {"GetRoomToken", "{}", "", 401, "NotAuthenticated"},
        {"GetRoomToken", "{}", "Bearer " + session + "x", 401, "NotAuthenticated"},
        {"LoginWithCustomId", "{nope", "", 400, "InvalidJson"},
        {"LoginWithCustomId", R"({"customId": 5})", "", 400, "InvalidParams"},
        {"LoginWithCustomId", "{\"customId\": \"\xff\xfe\"}", "", 400, "InvalidJson"},
        {"Nothing", "{}", "Bearer " + session, 404, "NotFound"},
        {"ExecuteCloudFunction", R"({"functionName": "mineBitcoin"})", "Bearer " + session, 404,
         "CloudFunctionNotFound"},
    };
    for (const auto& c : refused) {
        auto r = backend_->Handle("/api/" + c.call, c.body, c.auth);
        EXPECT_EQ(r.status, c.status) << c.call << " " << r.body;
        EXPECT_EQ(Json::parse(r.body)["error"], c.error) << c.call;
        EXPECT_FALSE(Json::parse(r.body)["errorMessage"].get<std::string>().empty());
    }
    now_ += (settings_.Int("session-ttl") + 1) * 1000;
    EXPECT_EQ(Call("GetRoomToken", Json::object(), session).status, 401) << "expired session";
}

TEST_P(BackendTest, DisplayNamesAreUniqueAndAvatarsStored) {
    auto [a, sa] = Login("dev-a");
    auto [b, sb] = Login("dev-b");
    EXPECT_EQ(Call("UpdateDisplayName", {{"displayName", "Alba"}}, sa).status, 200);
    auto taken = Call("UpdateDisplayName", {{"displayName", "alba"}}, sb);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.body["errorMessage"], "Name not available");
    EXPECT_EQ(Call("UpdateDisplayName", {{"displayName", "x"}}, sb).body["error"], "InvalidDisplayName");
    EXPECT_EQ(Call("UpdateAvatarUrl", {{"avatarUrl", "4"}}, sa).status, 200);
    auto top =
        Call("GetLeaderboard", {{"statisticName", "Elo"}, {"startPosition", 0}, {"maxResultsCount", 3}}, sb);
    ASSERT_EQ(top.body["leaderboard"].size(), 2u);
    const Json& first = top.body["leaderboard"][0];  // equal Elo: the older account first
    EXPECT_EQ(first["displayName"], "Alba");
    EXPECT_EQ(first["playerId"], a);
    EXPECT_EQ(first["avatarUrl"], "4");
    EXPECT_EQ(first["position"], 0);
    EXPECT_EQ(first["statValue"], 1200);
}

TEST_P(BackendTest, HumanResultCountsOnceAndOnlyForItsPlayers) {
    auto [p1, s1] = Login("dev-1");
    auto [p2, s2] = Login("dev-2");
    auto [p3, s3] = Login("dev-3");
    backend_->RecordGame({"roomA", p1, p2, 7, 0, 0, "", ""});
    Json result = {{"idGame", "roomA"}, {"winner", 2}, {"opponentId", ""}};
    auto outsider = Cloud(s3, "declareResult", result);
    EXPECT_EQ(outsider.status, 403);
    EXPECT_EQ(Cloud(s3, "declareResult", {{"idGame", "nope"}, {"winner", 1}}).status, 404);
    EXPECT_EQ(Cloud(s1, "declareResult", {{"idGame", "roomA"}, {"winner", 3}}).status, 400);

    EXPECT_EQ(Cloud(s1, "declareResult", result).status, 200);
    auto second = Cloud(s2, "declareResult", result);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body["functionResult"]["messageValue"], "already counted");
    EXPECT_EQ(Records(s1), "1184/0/1");
    EXPECT_EQ(Records(s2), "1216/1/0");
    EXPECT_EQ(Records(s3), "1200/0/0");
    EXPECT_EQ(backend_->Board().Position(backend_->Store().GetAccount(p2)->row), 0);

    auto data = Cloud(s1, "getRoomData", {{"idGame", "roomA"}});
    EXPECT_NE(data.body["functionResult"]["messageValue"].get<std::string>().find("winner 2"),
              std::string::npos);
    EXPECT_EQ(Cloud(s3, "getRoomData", {{"idGame", "roomA"}}).status, 403);
    backend_->StoreMoves("roomA", "2,1,0,2,0;2,0,0,0,5;3,1,4");
    std::string check =
        Cloud(s2, "requestRuleCheck", {{"idGame", "roomA"}}).body["functionResult"]["messageValue"];
    EXPECT_NE(check.find("bad move 1: 2,0,0,0,5"), std::string::npos) << check;
    EXPECT_NE(check.find("bad 1"), std::string::npos) << check;
}

TEST_P(BackendTest, FillerResultCountsForTheDeclaringPlayerOnly) {
    auto [me, sm] = Login("dev-me");
    auto [strong, ss] = Login("dev-strong");
    auto strongAccount = *backend_->Store().GetAccount(strong);
    strongAccount.elo = 1400;
    backend_->Store().UpdateRecord(strongAccount);
    // Beating a 1400 filler opponent gains as much as an upset; the opponent keeps its rating.
    EXPECT_EQ(Cloud(sm, "declareResult", {{"idGame", me}, {"winner", 1}, {"opponentId", strong}}).status,
              200);
    EXPECT_EQ(Records(sm), "1224/1/0");
    EXPECT_EQ(backend_->Store().GetAccount(strong)->elo, 1400);
    // A made-up filler opponent (no id) is rated 1200.
    EXPECT_EQ(Cloud(sm, "declareResult", {{"idGame", me}, {"winner", 2}, {"opponentId", ""}}).status, 200);
    EXPECT_EQ(Records(sm), "1207/1/1");
    EXPECT_EQ(Cloud(sm, "declareResult", {{"idGame", me}, {"winner", 1}, {"opponentId", "ghost"}}).status,
              404);
}

TEST_P(BackendTest, LeaderboardAroundPlayerWindow) {
    std::vector<std::pair<std::string, std::string>> players;
    for (int i = 0; i < 120; ++i) players.push_back(Login("dev-" + std::to_string(i)));
    auto around = [&](const std::string& session, const Json& extra) {
        Json body = {{"statisticName", "Elo"}, {"maxResultsCount", 99}};
        body.update(extra);
        return Call("GetLeaderboardAroundPlayer", body, session).body["leaderboard"];
    };
    // All at 1200: account order. Player 60 sits in the middle of its window.
    auto w = around(players[60].second, Json::object());
    ASSERT_EQ(w.size(), 99u);
    EXPECT_EQ(w[0]["position"], 11);
    EXPECT_EQ(w[49]["playerId"], players[60].first);
    EXPECT_EQ(w[49]["position"], 60);
    auto top = around(players[60].second, {{"playerId", players[2].first}});
    EXPECT_EQ(top[0]["position"], 0);
    EXPECT_EQ(top[2]["playerId"], players[2].first);
    EXPECT_EQ(Call("GetLeaderboardAroundPlayer", {{"statisticName", "Coins"}}, players[0].second).status,
              404);
    EXPECT_EQ(Call("GetLeaderboardAroundPlayer", {{"statisticName", "Elo"}, {"maxResultsCount", 500}},
                   players[0].second)
                  .status,
              400);
}

TEST_P(BackendTest, RateLimitsLoginsPerDeviceAndCloudCallsPerPlayer) {
    auto [id, session] = Login("dev-r");
    int allowed = 1;
    while (Call("LoginWithCustomId", {{"customId", "dev-r"}, {"createAccount", true}}).status == 200)
        ++allowed;
    EXPECT_EQ(allowed, settings_.Int("login-burst"));
    EXPECT_EQ(Call("LoginWithCustomId", {{"customId", "dev-other"}, {"createAccount", true}}).status, 200);
    int calls = 0;
    while (Cloud(session, "getOwnRecords", Json::object()).status == 200) ++calls;
    EXPECT_EQ(calls, settings_.Int("cloud-burst"));
    EXPECT_EQ(Cloud(session, "getOwnRecords", Json::object()).body["error"], "TooManyRequests");
    now_ += 1000;  // one second refills `cloud-rate` calls
    for (int i = 0; i < settings_.Int("cloud-rate"); ++i) EXPECT_EQ(Records(session), "1200/0/0");
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
