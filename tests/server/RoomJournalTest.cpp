// A room's journal: the room rebuilt from what the room service wrote equals
// the room that wrote it at every step of a match, and a node that takes a
// dead node's room over lets both players back in and finishes the match on
// the board the moves made, with one verdict. The nodes share an in-memory
// store here; the Redis one has its process test.
#include "protocol/MoveMessage.h"
#include "server/RoomBoard.h"
#include "server/RoomJournal.h"
#include "server/RoomService.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace turfswap::server;
using Json = nlohmann::json;
using turfswap::MoveMessage;

namespace {

// What the nodes share: each room's entries as text, its owner, the nodes alive.
struct SharedStore {
    std::map<std::string, std::vector<std::string>> logs;
    std::map<std::string, std::string> owners;
    std::set<std::string> alive;
};

// One node's journal on the shared store; claims wait for Answer, as the Redis thread's do.
class MemoryJournal final : public RoomJournal {
public:
    MemoryJournal(SharedStore& store, std::string node) : store_(store), node_(std::move(node)) {}
    void Append(const Room& room, Json entry) override {
        if (entry["k"] == "created") store_.owners[room.name] = node_;
        store_.logs[room.name].push_back(entry.dump());
    }
    void Ended(const std::string& room) override {
        store_.logs.erase(room);
        store_.owners.erase(room);
    }
    void TakeOver(const std::string& room, std::function<void(Claim)> done) override {
        claims_.emplace_back(room, std::move(done));
    }
    // Answers the claims asked so far, in order.
    void Answer() {
        auto claims = std::move(claims_);
        for (auto& [room, done] : claims) done(Ask(room));
    }

private:
    Claim Ask(const std::string& room) {
        Claim claim;
        auto owner = store_.owners.find(room);
        if (owner == store_.owners.end() || owner->second == node_) return claim;
        if (store_.alive.count(owner->second)) {
            claim.outcome = Claim::Outcome::Alive;
            claim.address = "address-of-" + owner->second;
            return claim;
        }
        owner->second = node_;
        claim.outcome = Claim::Outcome::Taken;
        for (const auto& text : store_.logs[room]) claim.entries.push_back(Json::parse(text));
        return claim;
    }

    SharedStore& store_;
    std::string node_;
    std::vector<std::pair<std::string, std::function<void(Claim)>>> claims_;
};

struct Peer : RoomPeer {
    std::vector<Json> got;
    void Send(std::string text) override { got.push_back(Json::parse(text)); }
    void Close(const std::string&) override {}
    std::vector<Json> Events(const std::string& ev) const {
        std::vector<Json> out;
        std::copy_if(got.begin(), got.end(), std::back_inserter(out),
                     [&](const Json& j) { return j["ev"] == ev; });
        return out;
    }
};

struct RoomJournalTest : ::testing::Test {
    ServerSettings settings = ServerSettings::Defaults();
    std::int64_t now = 5'000'000;
    SharedStore store;
    struct Node {
        std::unique_ptr<MemoryJournal> journal;
        std::unique_ptr<RoomService> service;
        int recorded = 0;
        std::vector<int> decided;
    };
    std::map<std::string, Node> nodes;
    std::vector<std::unique_ptr<Peer>> peers;

    struct Conn {
        Node* node;
        std::uint64_t id;
        Peer* peer;
    };

    void SetUp() override { EXPECT_FALSE(settings.Set("idle-timeout", "600")); }

    Node& StartNode(const std::string& name) {
        Node& n = nodes[name];
        RoomService::Hooks hooks;
        hooks.gameStarted = [&n](const GameRecord&, std::function<void(bool)> stored) {
            ++n.recorded;
            stored(true);
        };
        hooks.gameDecided = [&n](const std::string&, int winner, const std::string&) {
            n.decided.push_back(winner);
        };
        auto check = [](const std::string& t) -> std::optional<std::string> { return t.substr(3); };
        n.journal = std::make_unique<MemoryJournal>(store, name);
        n.service = std::make_unique<RoomService>(settings, check, hooks, [this] { return now; });
        n.service->SetJournal(n.journal.get(), name);
        store.alive.insert(name);
        return n;
    }
    // kill -9: the node's memory is gone, and so is its heartbeat.
    void Kill(const std::string& name) {
        store.alive.erase(name);
        nodes[name].service.reset();
    }
    Conn SignIn(Node& node, const std::string& user) {
        peers.push_back(std::make_unique<Peer>());
        Conn c{&node, node.service->Opened(peers.back().get()), peers.back().get()};
        Say(c, {{"op", "hello"},
                {"version", turfswap::kVersion},
                {"region", "us"},
                {"username", user},
                {"token", "ok:" + user}});
        return c;
    }
    static void Say(Conn c, const Json& msg) { c.node->service->Received(c.id, msg.dump()); }
    static Json MoveOf(const turfswap::Move& m) {
        return {{"op", "move"}, {"data", MoveMessage::Move(m[0], m[1], m[2], m[3])}, {"finished", true}};
    }
    // A 9 x 9 match on `node`: a created the room (player 1, the master), b joined.
    std::string OpenMatch(Conn a, Conn b, int playerTtl = 60000) {
        Say(a, {{"op", "create"},
                {"maxPlayers", 2},
                {"playerTtl", playerTtl},
                {"props", {{"gridsize", 9}, {"skin", "sea"}}},
                {"lobbyProps", {"gridsize"}}});
        const std::string room = a.peer->Events("joined").back()["room"]["name"];
        Say(b, {{"op", "join"}, {"room", room}});
        now += 3000;  // the clients' countdown
        Say(a, {{"op", "markFinished"}, {"actor", 2}});
        return room;
    }
    // The player on the mirror's turn makes its first accepted swap; the master begins the
    // next turn and finishes it for the player not on turn.
    static void Turn(Conn a, Conn b, RoomBoard& mirror) {
        const auto swap = mirror.AcceptedSwaps().front();
        Say(mirror.Turn() == 1 ? a : b, MoveOf(swap));
        ASSERT_EQ(mirror.Play(mirror.Turn(), swap).verdict, RoomBoard::Verdict::Played);
        if (mirror.Winner() != 0) return;
        Say(a, {{"op", "beginTurn"}});
        const int turn = a.peer->Events("turnBegins").back()["turn"];
        Say(a, {{"op", "markFinished"}, {"actor", turn % 2 == 0 ? 2 : 1}});
    }
    std::unique_ptr<Room> Rebuilt(const std::string& room) {
        std::vector<Json> entries;
        for (const auto& text : store.logs.at(room)) entries.push_back(Json::parse(text));
        return RoomJournal::Rebuild(entries, nullptr);
    }
};

void ExpectSameRoom(const Room& wrote, const Room& rebuilt, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(rebuilt.name, wrote.name);
    EXPECT_EQ(rebuilt.region, wrote.region);
    EXPECT_EQ(rebuilt.maxPlayers, wrote.maxPlayers);
    EXPECT_EQ(rebuilt.playerTtlMs, wrote.playerTtlMs);
    EXPECT_EQ(rebuilt.emptyTtlMs, wrote.emptyTtlMs);
    EXPECT_EQ(rebuilt.props, wrote.props);
    EXPECT_EQ(rebuilt.lobbyKeys, wrote.lobbyKeys);
    EXPECT_EQ(rebuilt.open, wrote.open);
    EXPECT_EQ(rebuilt.visible, wrote.visible);
    EXPECT_EQ(rebuilt.gameRecorded, wrote.gameRecorded);
    ASSERT_EQ(rebuilt.Players().size(), wrote.Players().size());
    for (std::size_t i = 0; i < wrote.Players().size(); ++i) {
        const auto &w = wrote.Players()[i], &r = rebuilt.Players()[i];
        EXPECT_EQ(std::tie(r.actor, r.userId, r.name, r.props), std::tie(w.actor, w.userId, w.name, w.props));
    }
    EXPECT_EQ(rebuilt.Turn(), wrote.Turn());
    EXPECT_EQ(rebuilt.TurnDone(), wrote.TurnDone());
    ASSERT_EQ(rebuilt.Cache().size(), wrote.Cache().size());
    for (std::size_t i = 0; i < wrote.Cache().size(); ++i) {
        const auto &w = wrote.Cache()[i], &r = rebuilt.Cache()[i];
        EXPECT_EQ(std::tie(r.actor, r.turn, r.data, r.finished),
                  std::tie(w.actor, w.turn, w.data, w.finished));
    }
    EXPECT_EQ(rebuilt.seats, wrote.seats);
    EXPECT_EQ(rebuilt.decided, wrote.decided);
    EXPECT_EQ(rebuilt.refused, wrote.refused);
    ASSERT_EQ(rebuilt.board != nullptr, wrote.board != nullptr);
    if (wrote.board) {
        EXPECT_EQ(rebuilt.board->Position(), wrote.board->Position());
        EXPECT_EQ(rebuilt.board->Status(), wrote.board->Status());
    }
}

}  // namespace

TEST_F(RoomJournalTest, ARoomRebuiltFromItsJournalEqualsTheRoomThatWroteIt) {
    Node& node = StartNode("a");
    Conn a = SignIn(node, "A"), b = SignIn(node, "B");
    const std::string name = OpenMatch(a, b);
    RoomBoard mirror(RoomBoard::ForRoom(name, 9), nullptr);
    const Room& room = *node.service->FindRoom(name);
    ExpectSameRoom(room, *Rebuilt(name), "at the start");

    // Everything a room keeps besides the moves: properties, state, refusals (counted with
    // the next message relayed), emotes, a player away and back, a turn that ran out.
    Say(b, {{"op", "setProps"}, {"props", {{"hat", 3}}}});
    Say(a, {{"op", "setRoom"}, {"visible", false}});
    Say(a, MoveOf({0, 0, 8, 8}));
    Say(b, {{"op", "move"}, {"data", MoveMessage::Emote(2, 4)}, {"finished", false}});
    Say(b, {{"op", "leave"}, {"inactive", true}});
    Say(b, {{"op", "join"}, {"room", name}});
    ExpectSameRoom(room, *Rebuilt(name), "after the side business");
    now += settings.Int("turn-ms") + 1;
    node.service->Tick();
    mirror.PassTurn();
    Say(a, {{"op", "markFinished"}, {"actor", 1}});
    ExpectSameRoom(room, *Rebuilt(name), "after a turn ran out");

    for (int turn = 0; turn < 400 && mirror.Winner() == 0; ++turn) {
        ASSERT_FALSE(mirror.AcceptedSwaps().empty()) << "a dead board: pick another seed";
        Turn(a, b, mirror);
        if (turn % 7 == 0) ExpectSameRoom(room, *Rebuilt(name), "after turn " + std::to_string(turn));
    }
    ASSERT_NE(mirror.Winner(), 0);
    ExpectSameRoom(room, *Rebuilt(name), "once decided");
    EXPECT_EQ(Rebuilt(name)->decided, mirror.Winner());
    // A room that ends leaves no journal.
    Say(a, {{"op", "leave"}});
    Say(b, {{"op", "leave"}});
    EXPECT_EQ(store.logs.count(name), 0u);
}

TEST_F(RoomJournalTest, ARoomOfADeadNodeIsTakenOverAndItsMatchFinishesThere) {
    Node& first = StartNode("a");
    Conn a = SignIn(first, "A"), b = SignIn(first, "B");
    const std::string name = OpenMatch(a, b);
    RoomBoard mirror(RoomBoard::ForRoom(name, 9), nullptr);
    for (int turn = 0; turn < 6; ++turn) Turn(a, b, mirror);
    const std::size_t moves = first.service->FindRoom(name)->Cache().size();

    // While the room's node lives, another node does not take the room.
    Node& other = StartNode("c");
    Conn early = SignIn(other, "A");
    Say(early, {{"op", "join"}, {"room", name}});
    other.journal->Answer();
    ASSERT_EQ(early.peer->got.back()["ev"], "joinFailed");
    EXPECT_NE(early.peer->got.back()["reason"].get<std::string>().find("address-of-a"), std::string::npos);

    Kill("a");
    Node& second = StartNode("b");
    Conn a2 = SignIn(second, "A"), b2 = SignIn(second, "B");
    // Both ask at once; one rebuild, and both come back as the same actors with every move.
    Say(a2, {{"op", "join"}, {"room", name}});
    Say(b2, {{"op", "join"}, {"room", name}});
    second.journal->Answer();
    for (auto [conn, actor] : {std::pair{a2, 1}, std::pair{b2, 2}}) {
        const auto joined = conn.peer->Events("joined");
        ASSERT_EQ(joined.size(), 1u) << conn.peer->got.back();
        EXPECT_EQ(joined[0]["actor"], actor);
        EXPECT_EQ(conn.peer->Events("move").size(), moves);
    }
    EXPECT_EQ(second.service->Rooms(), 1u);
    EXPECT_EQ(store.owners.at(name), "b");
    // A third node now finds the room's new node alive.
    Say(early, {{"op", "join"}, {"room", name}});
    other.journal->Answer();
    EXPECT_NE(early.peer->got.back()["reason"].get<std::string>().find("address-of-b"), std::string::npos);

    // The board is the one the moves made: it still refuses what the rules refuse.
    Say(mirror.Turn() == 1 ? a2 : b2, MoveOf({0, 0, 8, 8}));
    EXPECT_EQ((mirror.Turn() == 1 ? a2 : b2).peer->got.back()["code"], "illegalMove");
    for (int turn = 0; turn < 400 && mirror.Winner() == 0; ++turn) Turn(a2, b2, mirror);
    ASSERT_NE(mirror.Winner(), 0);
    const Room& room = *second.service->FindRoom(name);
    EXPECT_EQ(room.board->Position(), mirror.Position());
    EXPECT_EQ(second.decided, std::vector<int>{mirror.Winner()});
    EXPECT_EQ(second.recorded, 0) << "the match was recorded by the node it began on";
    EXPECT_EQ(nodes["a"].decided, std::vector<int>{});
}

TEST_F(RoomJournalTest, AVerdictOfTheDeadNodeIsToldAgainAndNothingElseIs) {
    Node& first = StartNode("a");
    Conn a = SignIn(first, "A"), b = SignIn(first, "B");
    const std::string name = OpenMatch(a, b);
    RoomBoard mirror(RoomBoard::ForRoom(name, 9), nullptr);
    // Player 2 goes for good before it is back: player 1 wins by forfeit on node a...
    Turn(a, b, mirror);
    Say(b, {{"op", "leave"}, {"inactive", true}});
    now += 60000;
    first.service->Tick();
    ASSERT_EQ(first.decided, std::vector<int>{1});
    Kill("a");
    // ...and node b, which may not know whether that reached the record, says the same again.
    Node& second = StartNode("b");
    Conn a2 = SignIn(second, "A");
    Say(a2, {{"op", "join"}, {"room", name}});
    second.journal->Answer();
    ASSERT_EQ(a2.peer->Events("joined").size(), 1u);
    EXPECT_EQ(second.service->FindRoom(name)->Players().size(), 1u);
    EXPECT_EQ(second.decided, std::vector<int>{1});
    EXPECT_EQ(second.recorded, 0);
    Say(a2, MoveOf(mirror.AcceptedSwaps().front()));
    EXPECT_EQ(a2.peer->got.back()["code"], "matchOver");
}
