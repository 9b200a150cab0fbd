#include "tests/platform/net/OnlineSession.h"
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
            value = r.result.value("messageValue", "");
            done = true;
        },
        [&](const BackendError& e) {
            if (error) *error = e;
            done = true;
        });
    pump([&] { return done; });
    (void)s;
    return value;
}

TEST_P(BackendProtocol, DeclaredHumanMatchUpdatesEloRecordsAndTheLeaderboard) {
    auto [a, b] = Match("ana", "ben", 7);
    auto pump = [this](const std::function<bool()>& f) { return PumpUntil(f); };
    std::string room = a->room.Room()->name;
    nlohmann::json result = {{"idGame", room}, {"winner", 1}, {"opponentId", ""}};
    // The game's room record is written by the storage thread; wait until it can be declared.
    BackendError err;
    std::string first;
    PumpUntil([&] {
        err = {};
        first = CloudValue(*this, *a, "declareResult", result, pump, &err);
        return err.status != 404;
    });
    EXPECT_EQ(first, "1216/1/0");
    EXPECT_EQ(CloudValue(*this, *b, "declareResult", result, pump), "already counted");
    EXPECT_EQ(CloudValue(*this, *a, "getOwnRecords", nlohmann::json::object(), pump), "1216/1/0");
    EXPECT_EQ(CloudValue(*this, *b, "getOwnRecords", nlohmann::json::object(), pump), "1184/0/1");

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
            got = true;
        });
    PumpUntil([&] { return got; });
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].playerId, a->playerId);
    EXPECT_EQ(around[0].value, 1216);
    EXPECT_EQ(around[0].position, 0);
    EXPECT_EQ(around[2].playerId, b->playerId);
    EXPECT_EQ(around[2].value, 1184);
}

TEST_P(BackendProtocol, NamesAvatarsTitleDataAndTheTopOfTheBoard) {
    Player& a = LogIn("device-a");
    Player& b = LogIn("device-b");
    std::map<std::string, std::string> title;
    std::string nameA, errorB, avatar;
    a.backend.GetTitleData([&](const auto& d) { title = d; }, nullptr);
    a.backend.UpdateDisplayName(
        "Matcher12", [&](const std::string& n) { nameA = n; }, nullptr);
    PumpUntil([&] { return !title.empty() && !nameA.empty(); });
    EXPECT_EQ(title["version"], turfswap::kVersion);
    b.backend.UpdateDisplayName("Matcher12", nullptr, [&](const BackendError& e) { errorB = e.message; });
    b.backend.UpdateAvatarUrl(
        "3", [&](const std::string& u) { avatar = u; }, nullptr);
    PumpUntil([&] { return !errorB.empty() && !avatar.empty(); });
    EXPECT_EQ(errorB, "Name not available");

    std::vector<LeaderboardEntry> top;
    a.backend.GetLeaderboard(
        "Elo", 0, 3, [&](const auto& e) { top = e; }, nullptr);
    PumpUntil([&] { return !top.empty(); });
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

INSTANTIATE_TEST_SUITE_P(Stores, BackendProtocol, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace turfswap::test
