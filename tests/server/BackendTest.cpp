/*
 * Drives the backend's JSON calls without a network connection, from sign-in to results,
 * leaderboards, limits and analytics events. A test logs a device in, passes the session ticket it
 * gets to later calls and compares the status and JSON of each reply, often with what the store
 * then holds. Room results are fed in directly through RecordGame and GameDecided. The backend
 * reads its time from the fixture's clock, which stands still until a test moves it, so expiry,
 * refills and playing times are exact.
 */
#include "server/Backend.h"
#include "server/RoomBoard.h"
#include "server/Server.h"
#include "tests/server/support/TestPostgres.h"
#include "tests/server/support/TestRedis.h"
#include "tests/server/support/TestStorage.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace turfswap::server;
using turfswap::test::TempFolder;
using Json = nlohmann::json;

namespace {

// The backend's calls, straight through Handle, against SQLite and PostgreSQL.
class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string pg;
        // The redis parameter takes this branch too: it runs with PostgreSQL as its database and
        // adds Redis to it.
        if (GetParam() != "sqlite") {
            TURFSWAP_REQUIRE_POSTGRES(conn);
            pg = conn;
        }
        settings_ = turfswap::test::TestSettings(dir_, pg);
        if (GetParam() == "redis") {
            // The leaderboard and the limits shared through Redis, as several nodes have them.
            TURFSWAP_REQUIRE_REDIS(redis);
            // Set gives a true value when it refuses a setting, hence ASSERT_FALSE. Both values
            // have to be in place before the backend is built from the settings.
            ASSERT_FALSE(settings_.Set("redis", redis.address));
            ASSERT_FALSE(settings_.Set("redis-prefix", redis.prefix));
        }
        // The clock is read through `this` at each use, so a later change to `now_` takes effect
        // without rebuilding the backend.
        backend_ =
            std::make_unique<Backend>(settings_, Server::OpenStorage(settings_), [this] { return now_; });
    }

    struct Reply {
        int status;
        Json body;
    };
    // Without a session the authorization text is empty, as for a client that has not signed in. A
    // reply that is not JSON makes the parse throw and fails the test.
    Reply Call(const std::string& call, const Json& body, const std::string& session = "") {
        auto r = backend_->Handle("/api/" + call, body.dump(), session.empty() ? "" : "Bearer " + session);
        return {r.status, Json::parse(r.body)};
    }
    // Logs a new device in; returns {playerId, session}.
    std::pair<std::string, std::string> Login(const std::string& device) {
        // With createAccount set, an unknown device gets an account and a known one gets its old
        // account back, so calling this twice for one device gives the same player.
        auto r = Call("LoginWithCustomId", {{"customId", device}, {"createAccount", true}});
        EXPECT_EQ(r.status, 200) << r.body;
        return {r.body["playerId"], r.body["sessionTicket"]};
    }
    // Cloud functions share one API call: the function's name and arguments travel inside its
    // body, and the function's own answer comes back under functionResult.
    Reply Cloud(const std::string& session, const std::string& fn, const Json& args) {
        return Call("ExecuteCloudFunction",
                    {{"functionName", fn}, {"functionParameter", args}, {"generatePlayStreamEvent", true}},
                    session);
    }
    // The text is Elo, wins and losses, so 1184/0/1 is a player who has lost one game. It spends
    // one cloud call of the player's limit.
    std::string Records(const std::string& session) {
        return Cloud(session, "getOwnRecords", Json::object()).body["functionResult"]["messageValue"];
    }

    // Members are destroyed in reverse order, so the backend goes first, while its clock, its
    // settings and the folder still exist.
    TempFolder dir_;
    ServerSettings settings_;
    // Milliseconds; the token checks take seconds, hence the divisions by 1000.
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
    // A signer built on the same secret checks the token independently of the backend. The purpose
    // "room" is part of the check, which is why the session ticket fails it although the same
    // server issued it.
    TokenSigner signer(settings_.Text("token-secret"));
    EXPECT_EQ(signer.Verify("room", token.body["token"], now_ / 1000), id);
    EXPECT_FALSE(signer.Verify("room", session, now_ / 1000)) << "a session is no room token";
    EXPECT_EQ(Call("GetTitleData", Json::object()).body["data"]["version"], turfswap::kVersion);
    EXPECT_EQ(Records(session), "1200/0/0");
    // The room service's regions, in the setting's order, before any sign-in.
    ASSERT_FALSE(settings_.Set("regions", "eu,us,,asia"));
    auto regions = Call("GetRegions", Json::object());
    EXPECT_EQ(regions.status, 200);
    EXPECT_EQ(regions.body["regions"], Json({"eu", "us", "asia"}));

    // The body is raw text because some cases cannot be built as a Json value and dumped: one is
    // cut off, another holds bytes that are not UTF-8. They therefore go to Handle directly and
    // not through Call.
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
    // One second past the lifetime, converted to the clock's milliseconds.
    now_ += (settings_.Int("session-ttl") + 1) * 1000;
    EXPECT_EQ(Call("GetRoomToken", Json::object(), session).status, 401) << "expired session";
}

TEST_P(BackendTest, DisplayNamesAreUniqueAndAvatarsStored) {
    auto [a, sa] = Login("dev-a");
    auto [b, sb] = Login("dev-b");
    EXPECT_EQ(Call("UpdateDisplayName", {{"displayName", "Alba"}}, sa).status, 200);
    // The names differ only in case, so uniqueness ignores case.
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

TEST_P(BackendTest, HumanResultIsTheBoardsAndDeclarationsOnlyReadItBack) {
    auto [p1, s1] = Login("dev-1");
    auto [p2, s2] = Login("dev-2");
    auto [p3, s3] = Login("dev-3");
    // Ties the room to its two players; p3 stays an outsider and is refused with 403 below.
    backend_->RecordGame({"roomA", p1, p2, 7, 0, 0, "", ""});
    const Json loserClaims = {{"idGame", "roomA"}, {"winner", 1}, {"opponentId", ""}};
    const Json truth = {{"idGame", "roomA"}, {"winner", 2}, {"opponentId", ""}};
    EXPECT_EQ(Cloud(s3, "declareResult", truth).status, 403);
    EXPECT_EQ(Cloud(s3, "declareResult", {{"idGame", "nope"}, {"winner", 1}}).status, 404);
    EXPECT_EQ(Cloud(s1, "declareResult", {{"idGame", "roomA"}, {"winner", 3}}).status, 400);
    // Before the board has decided, no declaration counts, however early it comes.
    auto early = Cloud(s1, "declareResult", loserClaims);
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(early.body["error"], "ResultNotDecided");
    EXPECT_EQ(Records(s1), "1200/0/0");

    backend_->GameDecided("roomA", 2, "tiles 20/41;grey 0;target 41;turn 1;moves 30;refused 0");
    backend_->GameDecided("roomA", 1, "a second verdict counts nothing");
    // Two players at 1200 are each expected to score one half, so with a step of 32 the result
    // moves 16 points: 1184 and 1216. Had the second verdict counted too, both records would show
    // two games.
    EXPECT_EQ(Records(s1), "1184/0/1");
    EXPECT_EQ(Records(s2), "1216/1/0");
    EXPECT_EQ(Records(s3), "1200/0/0");
    // The leaderboard is checked apart from the account, as it can live in Redis while the account
    // is in the database.
    EXPECT_EQ(backend_->Board().Position(backend_->Store().GetAccount(p2)->row), 0);
    // The loser's claim is refused; the winner's reads the counted records back.
    auto disagree = Cloud(s1, "declareResult", loserClaims);
    EXPECT_EQ(disagree.status, 409);
    EXPECT_EQ(disagree.body["error"], "ResultDisagrees");
    auto agree = Cloud(s2, "declareResult", truth);
    EXPECT_EQ(agree.status, 200);
    EXPECT_EQ(agree.body["functionResult"]["messageValue"], "1216/1/0");
    EXPECT_EQ(Records(s1), "1184/0/1");

    auto data = Cloud(s1, "getRoomData", {{"idGame", "roomA"}});
    EXPECT_NE(data.body["functionResult"]["messageValue"].get<std::string>().find("winner 2"),
              std::string::npos);
    EXPECT_EQ(Cloud(s3, "getRoomData", {{"idGame", "roomA"}}).status, 403);
    std::string check =
        Cloud(s2, "requestRuleCheck", {{"idGame", "roomA"}}).body["functionResult"]["messageValue"];
    // The rule check returns the summary given with the first verdict, followed by the winner.
    EXPECT_EQ(check, "board tiles 20/41;grey 0;target 41;turn 1;moves 30;refused 0;winner 2");
}

namespace {
// A filler match that player 1 wins on a 9 x 9 board: it takes the first swap the rules
// accept, and the computer gives up every turn. Its moves, and the least time they take.
struct PlayedFiller {
    Json match;
    std::int64_t leastMs = 0;
};
// Plays on a real RoomBoard, so the recorded moves are ones the rules accept. A move is four cell
// coordinates and an empty list is a turn given up. The seed has to be one where this simple play
// wins, which the check after the loop confirms.
PlayedFiller PlayFillerWin(std::int64_t seed, std::int64_t moveMs) {
    RoomBoard board({9, seed, false}, nullptr);
    PlayedFiller out;
    Json moves = Json::array();
    while (board.Winner() == 0) {
        if (board.Turn() == 2) {
            // Giving up a turn while a swap is still possible counts 30000 ms; with no swap left
            // it counts as one move.
            out.leastMs += board.AcceptedSwaps().empty() ? moveMs : 30000;
            board.PassTurn();
            moves.push_back(Json::array());
            continue;
        }
        const auto swap = board.AcceptedSwaps().front();
        EXPECT_EQ(board.Play(1, swap).verdict, RoomBoard::Verdict::Played);
        out.leastMs += moveMs;
        moves.push_back({swap[0], swap[1], swap[2], swap[3]});
    }
    EXPECT_EQ(board.Winner(), 1);
    out.match = {{"seed", seed}, {"gridSize", 9}, {"swapped", false}, {"moves", moves}};
    return out;
}
}  // namespace

TEST_P(BackendTest, FillerResultCountsOnlyWhenItsMovesReplayToItInTime) {
    auto [me, sm] = Login("dev-me");
    auto [strong, ss] = Login("dev-strong");
    auto strongAccount = *backend_->Store().GetAccount(strong);
    // Written straight to the store to get an opponent of unequal strength without playing games.
    strongAccount.elo = 1400;
    backend_->Store().UpdateRecord(strongAccount);
    const std::int64_t moveMs = settings_.Int("filler-move-ms");
    const PlayedFiller won = PlayFillerWin(70000, moveMs);
    auto declare = [&](int winner, const std::string& opponent, const Json& match) {
        Json args = {{"idGame", me}, {"winner", winner}, {"opponentId", opponent}};
        // A null match leaves the field out altogether, which is what the "no match" case needs.
        if (!match.is_null()) args["match"] = match;
        return Cloud(sm, "declareResult", args);
    };
    // Each forged match is a copy of the real win with one change, so a refusal can be traced to
    // that change.
    auto with = [&](const std::function<void(Json&)>& change) {
        Json m = won.match;
        change(m);
        return m;
    };
    // Time for the whole match passes first, so the forged declarations are refused for their
    // content and not for their pace.
    now_ += won.leastMs;
    // Forged: no moves, a board that is not the game's, a move the rules refuse, a match cut
    // short before its win, a move after the win.
    struct Forged {
        const char* what;
        Json match;
        int status;
    };
    // Status 400 is for a match that cannot be one of the game's at all; 409 is for one that is
    // well formed but does not replay to the declared win.
    const Forged forged[] = {
        {"no match", Json(), 400},
        {"seed outside the game's", with([](Json& m) { m["seed"] = 12; }), 400},
        {"size the game never plays", with([](Json& m) { m["gridSize"] = 30; }), 400},
        {"a move of three cells", with([](Json& m) {
             m["moves"][0] = {1, 2, 3};
         }),
         400},
        {"another board", with([](Json& m) { m["seed"] = 70001; }), 409},
        {"an illegal swap", with([](Json& m) {
             m["moves"][0] = {0, 0, 8, 8};
         }),
         409},
        {"cut short", with([](Json& m) { m["moves"].erase(m["moves"].size() - 1); }), 409},
        {"a move after the win", with([](Json& m) { m["moves"].push_back(Json::array()); }), 409},
    };
    for (const auto& f : forged) EXPECT_EQ(declare(1, strong, f.match).status, f.status) << f.what;
    EXPECT_EQ(Records(sm), "1200/0/0");

    // The honest win against a 1400 filler opponent counts for the declaring player only.
    EXPECT_EQ(declare(1, strong, won.match).status, 200);
    // At 1200 against 1400 the expected score is about 0.24, so a win brings 32 x 0.76, about 24
    // points.
    EXPECT_EQ(Records(sm), "1224/1/0");
    EXPECT_EQ(backend_->Store().GetAccount(strong)->elo, 1400);
    // The same match again at once is faster than it can be played.
    auto again = declare(1, strong, won.match);
    EXPECT_EQ(again.status, 429);
    EXPECT_EQ(again.body["error"], "ResultTooFast");
    EXPECT_EQ(Records(sm), "1224/1/0");
    // A match left before its end counts as the declaring player's loss; a made-up opponent is 1200.
    now_ += moveMs;
    Json left = won.match;
    // A single move needs just `moveMs`, the time added above. Losing from 1224 to a 1200 opponent
    // costs 32 x 0.53, about 17 points, which gives 1207.
    left["moves"] = Json::array({won.match["moves"][0]});
    EXPECT_EQ(declare(2, "", left).status, 200);
    EXPECT_EQ(Records(sm), "1207/1/1");
    // Enough time passes again, so the unknown opponent is what gets refused and not the pace.
    now_ += won.leastMs;
    EXPECT_EQ(declare(1, "ghost", won.match).status, 404);
}

TEST_P(BackendTest, LeaderboardAroundPlayerWindow) {
    std::vector<std::pair<std::string, std::string>> players;
    // The order of creation matters: with equal Elo the older account ranks first, so player i
    // stands at position i. Each device logs in once and stays clear of the login limit.
    for (int i = 0; i < 120; ++i) players.push_back(Login("dev-" + std::to_string(i)));
    auto around = [&](const std::string& session, const Json& extra) {
        Json body = {{"statisticName", "Elo"}, {"maxResultsCount", 99}};
        // Keys in `extra` are added to the defaults or replace them.
        body.update(extra);
        return Call("GetLeaderboardAroundPlayer", body, session).body["leaderboard"];
    };
    // All at 1200: account order. Player 60 sits in the middle of its window.
    auto w = around(players[60].second, Json::object());
    ASSERT_EQ(w.size(), 99u);
    // Of 99 places, 49 lie above the player: 60 - 49 = 11. For player 2 the window would start
    // below zero, so it begins at position 0 and the player is its third entry.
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
    // Starts at 1 because Login has already spent one call for this device. The clock stands still
    // during both loops, so nothing refills and the count is exactly the burst.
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

// The analytics events: each event of an install stored once however often its batch comes,
// only for a signed-in player, and a malformed batch refused whole.
constexpr const char* kInstall = "0123456789abcdef0123456789abcdef";

// Builds a well-formed event; tests of malformed ones change or erase a key afterwards.
Json AnEvent(std::int64_t seq, const std::string& name, int value, const std::string& status) {
    return {{"seq", seq}, {"name", name}, {"value", value}, {"status", status}};
}
Json Batch(const Json& events, const std::string& install = kInstall) {
    return {{"install", install}, {"events", events}};
}

TEST_P(BackendTest, EachEventOfAnInstallIsStoredOnceInOrder) {
    auto [id, session] = Login("dev-events");
    const Json first = Json::array({AnEvent(0, "StartLevel", 3, "start"), AnEvent(1, "FailLevel", 3, "fail"),
                                    AnEvent(2, "DefaultProgressionPipe", 7, "complete")});
    auto r = Call("WriteEvents", Batch(first), session);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body["stored"], 3);
    // Sending a batch again is no error: the reply is a success that stores nothing new.
    EXPECT_EQ(Call("WriteEvents", Batch(first), session).body["stored"], 0) << "the same batch again";
    // A batch sent again with one more event after it: only the new one counts.
    const Json overlap = Json::array(
        {AnEvent(2, "DefaultProgressionPipe", 7, "complete"), AnEvent(3, "OnlineQueued", 0, "complete")});
    EXPECT_EQ(Call("WriteEvents", Batch(overlap), session).body["stored"], 1);
    const std::vector<EventRecord> want = {
        {0, "StartLevel", 3, "start"},
        {1, "FailLevel", 3, "fail"},
        {2, "DefaultProgressionPipe", 7, "complete"},
        {3, "OnlineQueued", 0, "complete"},
    };
    EXPECT_EQ(backend_->Store().PlayerEvents(id), want);

    // Numbers are the install's own: another install, or another player, starts anew.
    EXPECT_EQ(Call("WriteEvents",
                   Batch(Json::array({AnEvent(0, "StartLevel", -1, "start")}), "feedfeedfeedfeed"), session)
                  .body["stored"],
              1);
    auto [other, otherSession] = Login("dev-events-2");
    EXPECT_EQ(Call("WriteEvents", Batch(first), otherSession).body["stored"], 3);
    // Four events from the first install and one from the second. An event is thus told apart by
    // player, install and number together.
    EXPECT_EQ(backend_->Store().PlayerEvents(id).size(), 5u);
    EXPECT_EQ(backend_->Store().PlayerEvents(other).size(), 3u);
}

TEST_P(BackendTest, OnlyASignedInPlayerWritesEvents) {
    const Json batch = Batch(Json::array({AnEvent(0, "StartLevel", 1, "start")}));
    // No ticket, plain text, and a text with the shape of a ticket whose fields are made up.
    for (const std::string session : {"", "not-a-ticket", "session.abc.99999999999.00"}) {
        auto r = Call("WriteEvents", batch, session);
        EXPECT_EQ(r.status, 401) << session;
        EXPECT_EQ(r.body["error"], "NotAuthenticated") << session;
    }
    // A room-service token is not a session.
    auto [id, session] = Login("dev-token");
    auto token = Json::parse(backend_->Handle("/api/GetRoomToken", "{}", "Bearer " + session).body)["token"];
    EXPECT_EQ(Call("WriteEvents", batch, token.get<std::string>()).status, 401);
    EXPECT_TRUE(backend_->Store().PlayerEvents(id).empty());
}

// Every malformed batch is refused whole with a reason naming what is wrong; nothing of it is kept.
TEST_P(BackendTest, MalformedEventBatchesAreRefusedWhole) {
    ASSERT_FALSE(settings_.Set("event-batch", "4"));  // read at every call
    auto [id, session] = Login("dev-bad");
    const Json good = AnEvent(0, "StartLevel", 1, "start");
    // The changed event comes second, after a good one with its own number. If the batch were
    // taken up to the fault, that good event would be found in the store at the end.
    auto with = [&](const char* key, const Json& value) {
        Json e = good;
        e[key] = value;
        return Batch(Json::array({AnEvent(5, "StartLevel", 1, "start"), e}));
    };
    auto without = [&](const char* key) {
        Json e = good;
        e.erase(key);
        return Batch(Json::array({e}));
    };
    struct Case {
        std::string what;
        std::string body;    // the raw body
        std::string reason;  // a piece of the refusal's message
    };
    const Case cases[] = {
        {"not JSON", "{\"install\":", "not valid JSON"},
        {"not an object", "[1,2]", "JSON object"},
        {"no install", Json{{"events", Json::array({good})}}.dump(), "install"},
        {"install too short", Batch(Json::array({good}), "abc").dump(), "install"},
        {"install not hex", Batch(Json::array({good}), "0123456789ABCDEF").dump(), "hexadecimal"},
        {"install not text", Json{{"install", 7}, {"events", Json::array({good})}}.dump(), "install"},
        {"no events", Json{{"install", kInstall}}.dump(), "events"},
        {"events not a list", Batch(Json::object()).dump(), "events"},
        {"no event at all", Batch(Json::array()).dump(), "at least one"},
        {"more than event-batch", Batch(Json::array({good, good, good, good, good})).dump(), "at most 4"},
        {"an event not an object", Batch(Json::array({good, 3})).dump(), "events[1]"},
        {"no seq", without("seq").dump(), "seq"},
        {"negative seq", with("seq", -2).dump(), "seq"},
        {"seq not a number", with("seq", "1").dump(), "seq"},
        {"no name", without("name").dump(), "name"},
        {"empty name", with("name", "").dump(), "name"},
        {"name too long", with("name", std::string(65, 'x')).dump(), "name"},
        {"name with a control character", with("name", "Start\nLevel").dump(), "name"},
        {"value not whole", with("value", 1.5).dump(), "value"},
        {"value past 32 bits", with("value", 1LL << 40).dump(), "value"},
        {"no status", without("status").dump(), "status"},
        {"unknown status", with("status", "won").dump(), "status"},
    };
    for (const auto& c : cases) {
        // The 22 cases move the clock 22 minutes in all; the session's lifetime has to be longer,
        // or the later cases would get 401.
        now_ += 60'000;  // a refused batch spends a call too; each case comes with a full bucket
        auto r = backend_->Handle("/api/WriteEvents", c.body, "Bearer " + session);
        EXPECT_EQ(r.status, 400) << c.what << ": " << r.body;
        // Parsing without exceptions turns a broken reply into a value that is no object, so the
        // next check can name the case.
        auto body = Json::parse(r.body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << c.what;
        EXPECT_NE(body.value("errorMessage", "").find(c.reason), std::string::npos)
            << c.what << ": " << r.body;
    }
    EXPECT_TRUE(backend_->Store().PlayerEvents(id).empty()) << "a refused batch keeps none of its events";
}

TEST_P(BackendTest, EventBatchesPerPlayerAreRateLimited) {
    auto [id, session] = Login("dev-rate");
    int allowed = 0;
    // The fixed end keeps the test from running forever if the limit never takes effect.
    for (int i = 0; i < 100; ++i) {
        auto r =
            Call("WriteEvents", Batch(Json::array({AnEvent(i, "OnlineQueued", i, "complete")})), session);
        if (r.status != 200) {
            EXPECT_EQ(r.body["error"], "TooManyRequests");
            break;
        }
        ++allowed;
    }
    EXPECT_EQ(allowed, settings_.Int("event-burst"));
    // The rate is per minute, so this is the time one call takes to refill; the extra millisecond
    // makes up for the rounding down of the division.
    now_ += 60'000 / settings_.Int("event-rate") + 1;
    EXPECT_EQ(
        Call("WriteEvents", Batch(Json::array({AnEvent(99, "OnlineQueued", 0, "complete")})), session).status,
        200);
    // The refused batch left nothing behind: the stored events are those accepted in the loop and
    // the one after the wait.
    EXPECT_EQ(backend_->Store().PlayerEvents(id).size(), static_cast<std::size_t>(allowed + 1));
}

// Runs each test once per store, with the store's name as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, BackendTest, ::testing::Values("sqlite", "postgres", "redis"),
                         [](const auto& info) { return info.param; });

}  // namespace
