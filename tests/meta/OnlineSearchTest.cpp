// Matchmaking as the connection side sees it (OnlineSearch), over a scripted
// room service: once signed in it names the player, gives a fresh Elo its
// start value, connects and sends the display name and avatar; connected, it
// tells the sign-in side; a focus lost while waiting alone leaves the room,
// and the search comes back for the same board size once the room is left,
// not before.
#include "meta/CloudCalls.h"
#include "meta/ConnectionHandler.h"
#include "meta/RpsDemoConnect.h"
#include "platform/net/BackendClient.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "protocol/RoomWire.h"
#include "tests/support/FakeFillerPool.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/ScriptedNet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace turfswap::test {
namespace {

struct NoOverlay : ConnectionOverlay {
    void ActivateLoading(bool) override {}
    void ShowUpdate() override {}
};

class SearchSide : public ::testing::Test {
protected:
    void SetUp() override {
        room_.SetServer("127.0.0.1", 1);
        store_.SetString(Prefs::OwnNickName, "Ida");
        matchmaking_.SetSignIn({&cloud_, [this] { ++connected_; }, [this] { ++failed_; }});
    }
    void Event(const std::string& json) {
        socket_->handlers.message(json);
        room_.Poll();
    }
    // The operations sent to the room service, by name, in order.
    std::vector<nlohmann::json> Sent(const std::string& op) const {
        std::vector<nlohmann::json> out;
        for (const std::string& text : socket_->sent) {
            auto j = nlohmann::json::parse(text, nullptr, false);
            if (j.is_object() && j.value(RoomWire::Key::kOp, "") == op) out.push_back(j);
        }
        return out;
    }

    NetLoop loop_{1};
    ScriptedSocket* socket_ = nullptr;
    RoomClient room_{loop_, &matchmaking_, ScriptedSockets(socket_)};
    std::shared_ptr<ScriptedHttp> http_ = std::make_shared<ScriptedHttp>();
    BackendClient backend_{http_};
    MemoryStore store_;
    RecordingLog log_;
    SeededRandom random_;
    FixedFillerPool pool_{random_};
    CloudCalls cloud_{{backend_, store_, log_, random_}};
    RpsDemoConnect matchmaking_{RpsDemoConnectServices{room_, store_, log_, random_, pool_}};
    NoOverlay overlay_;
    ConnectionHandler handler_{
        {AuthServices{backend_, room_, store_, log_, "device", "1"}, overlay_, cloud_, matchmaking_}};
    int connected_ = 0, failed_ = 0;
};

TEST_F(SearchSide, SignedInItNamesThePlayerConnectsAndSendsTheNameAndAvatar) {
    OnlineSearch& search = matchmaking_;
    search.ApplyUserId();
    EXPECT_TRUE(room_.IsConnected());
    EXPECT_EQ(store_.GetInt(Prefs::OwnElo), 1200);
    EXPECT_EQ(http_->paths.size(), 2u) << "the display name and the avatar";
    EXPECT_EQ(connected_, 0);
    Event(R"({"ev":"welcome","userId":"me","serverTime":1000,"playersOnline":3})");
    EXPECT_EQ(connected_, 1);
    EXPECT_EQ(store_.GetString(Prefs::backendId), "me");
    EXPECT_FALSE(search.CreatingRoom());
    EXPECT_FALSE(search.MatchStarted()) << "no match scene plugged in";
}

TEST_F(SearchSide, AFocusLostAloneInARoomLeavesAndTheSearchComesBackOnceTheRoomIsLeft) {
    matchmaking_.ApplyUserId();
    Event(R"({"ev":"welcome","userId":"me","serverTime":1000})");
    matchmaking_.ConnectToRoom(8);
    ASSERT_EQ(Sent(RoomWire::Op::kJoinRandom).size(), 1u);
    Event(R"({"ev":"joined","actor":1,"room":{"name":"r","players":[{"actor":1}]}})");
    ASSERT_TRUE(matchmaking_.inQueue());

    handler_.FocusChanged(false);
    EXPECT_EQ(Sent(RoomWire::Op::kLeave).size(), 1u);
    handler_.FocusChanged(true);
    matchmaking_.Update(0.016f);
    EXPECT_EQ(Sent(RoomWire::Op::kJoinRandom).size(), 1u) << "not while the room is still ours";

    Event(R"({"ev":"left"})");
    matchmaking_.Update(0.016f);
    const auto joins = Sent(RoomWire::Op::kJoinRandom);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins.back()[RoomWire::Key::kExpected][RoomWire::Prop::kGridSize], 8) << joins.back();
}

}  // namespace
}  // namespace turfswap::test
