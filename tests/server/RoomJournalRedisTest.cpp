// The rooms' journals in the test Redis: entries land in the room's stream
// in order with the owner beside them, both keys expire unless renewed, a
// room that ends leaves nothing, the node's heartbeat key is there while it
// runs and goes when it stops, and of two nodes that claim a dead node's
// room at once exactly one takes it.
#include "server/RedisLink.h"
#include "server/RoomJournalRedis.h"
#include "tests/server/support/TestRedis.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace turfswap::test {
namespace {

using server::NodePlace;
using server::RedisLink;
using server::Room;
using server::RoomJournal;
using server::RoomJournalRedis;
using Json = nlohmann::json;

NodePlace Place(const TestRedisPlace& redis, const std::string& id) {
    NodePlace place;
    place.redis = redis.address;
    place.prefix = redis.prefix;
    place.id = id;
    place.address = "127.0.0.1:" + id;
    place.ttlMs = 1000;
    return place;
}

// Runs the answers on the journal's own thread: the test waits on a future.
void RunHere(std::function<void()> work) {
    work();
}

RoomJournal::Claim Ask(RoomJournalRedis& journal, const std::string& room) {
    std::promise<RoomJournal::Claim> answer;
    journal.TakeOver(room, [&](RoomJournal::Claim c) { answer.set_value(std::move(c)); });
    return answer.get_future().get();
}

Room SmallRoom(const std::string& name) {
    Room room;
    room.name = name;
    room.region = "eu";
    room.playerTtlMs = 2000;
    return room;
}

TEST(RoomJournalRedis, EntriesLandInOrderBesideTheirOwnerAndExpire) {
    TURFSWAP_REQUIRE_REDIS(redis);
    const NodePlace place = Place(redis, "aaaa");
    RedisLink link(redis.address);
    Room room = SmallRoom("r1");
    {
        RoomJournalRedis journal(place, RunHere);
        journal.Append(room, RoomJournal::Created(room));
        for (int turn = 1; turn <= 20; ++turn) journal.Append(room, RoomJournal::TurnBegun(turn));
        // A claim reads what was written before it: this node's own room is not taken.
        EXPECT_EQ(Ask(journal, "r1").outcome, RoomJournal::Claim::Outcome::Missing);
        EXPECT_EQ(link.Command({"GET", redis.prefix + "node:aaaa"}).text, "127.0.0.1:aaaa");
    }
    const auto entries = link.Command({"XRANGE", RoomJournalRedis::LogKey(place, "r1"), "-", "+"}).elements;
    ASSERT_EQ(entries.size(), 21u);
    EXPECT_EQ(Json::parse(entries[0].elements[1].elements[1].text)["k"], "created");
    EXPECT_EQ(Json::parse(entries[20].elements[1].elements[1].text)["turn"], 20);
    EXPECT_EQ(link.Command({"HGET", RoomJournalRedis::OwnerKey(place, "r1"), "node"}).text, "aaaa");
    // The keys outlive the room's time-to-live by a few node lifetimes, no more.
    for (const auto& key : {RoomJournalRedis::LogKey(place, "r1"), RoomJournalRedis::OwnerKey(place, "r1")}) {
        const std::int64_t left = link.Command({"PTTL", key}).integer;
        EXPECT_GT(left, 2000) << key;
        EXPECT_LE(left, 2000 + 3 * place.ttlMs) << key;
    }
    // A node that stops lets its rooms go to others at once.
    EXPECT_EQ(link.Command({"EXISTS", redis.prefix + "node:aaaa"}).integer, 0);

    RoomJournalRedis journal(place, RunHere);
    journal.Ended("r1");
    EXPECT_EQ(Ask(journal, "r1").outcome, RoomJournal::Claim::Outcome::Missing);
    EXPECT_EQ(link.Command({"EXISTS", RoomJournalRedis::LogKey(place, "r1")}).integer, 0);
    EXPECT_EQ(link.Command({"EXISTS", RoomJournalRedis::OwnerKey(place, "r1")}).integer, 0);
}

TEST(RoomJournalRedis, OfTwoNodesThatClaimADeadNodesRoomOneTakesIt) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink link(redis.address);
    constexpr int kRooms = 20;
    {
        RoomJournalRedis dead(Place(redis, "dead"), RunHere);
        for (int i = 0; i < kRooms; ++i) {
            Room room = SmallRoom("r" + std::to_string(i));
            dead.Append(room, RoomJournal::Created(room));
        }
    }
    RoomJournalRedis b(Place(redis, "bbbb"), RunHere), c(Place(redis, "cccc"), RunHere);
    int byB = 0, byC = 0;
    for (int i = 0; i < kRooms; ++i) {
        const std::string name = "r" + std::to_string(i);
        auto fromB = std::async(std::launch::async, [&] { return Ask(b, name); });
        auto fromC = std::async(std::launch::async, [&] { return Ask(c, name); });
        const auto claimB = fromB.get(), claimC = fromC.get();
        const bool tookB = claimB.outcome == RoomJournal::Claim::Outcome::Taken;
        const bool tookC = claimC.outcome == RoomJournal::Claim::Outcome::Taken;
        ASSERT_NE(tookB, tookC) << name;
        const auto& taken = tookB ? claimB : claimC;
        const auto& other = tookB ? claimC : claimB;
        ASSERT_EQ(taken.entries.size(), 1u);
        EXPECT_EQ(taken.entries[0]["name"], name);
        // The other is told where the room is now.
        EXPECT_EQ(other.outcome, RoomJournal::Claim::Outcome::Alive);
        EXPECT_EQ(other.address, tookB ? "127.0.0.1:bbbb" : "127.0.0.1:cccc");
        EXPECT_EQ(link.Command({"HGET", redis.prefix + "room:" + name, "node"}).text,
                  tookB ? "bbbb" : "cccc");
        (tookB ? byB : byC) += 1;
    }
    EXPECT_EQ(byB + byC, kRooms);
}

}  // namespace
}  // namespace turfswap::test
