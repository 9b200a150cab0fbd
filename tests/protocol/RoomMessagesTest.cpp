// The client's room requests read back through the server's checked readers
// with the same specs: what a builder writes is what the service reads, up
// to the edges of every range; and the events the client reads.
#include "protocol/JsonFields.h"
#include "protocol/MoveMessage.h"
#include "protocol/RoomMessages.h"
#include "protocol/RoomWire.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace turfswap {
namespace {

using Json = nlohmann::json;
using W = RoomWire;

// A request as the service first reads it: its object and its operation.
Json Request(const std::string& text, const char* op) {
    // Text that is not JSON throws here and ends the test. The operation is checked with EXPECT
    // because gtest's ASSERT macros return without a value and cannot be used in a function that
    // returns one.
    Json msg = Json::parse(text);
    EXPECT_EQ(JsonFields::Text(msg, W::kOp), op) << text;
    return msg;
}

TEST(RoomMessages, EveryRequestReadsBackAtTheEdgesOfItsRanges) {
    // Each text has the greatest length its member allows, so one character lost or added on the
    // way would show.
    const std::string name(32, 'n'), user(64, 'u'), token(512, 't'), room(64, 'r');
    Json props = Json::object();
    std::vector<std::string> lobby;
    for (int i = 0; i < 16; ++i) {
        // 31 letters and one that runs from a to p give sixteen different keys of exactly 32
        // characters. With values of 128 characters this is the largest property object the
        // service reads.
        props[std::string(31, 'p') + static_cast<char>('a' + i)] = std::string(128, 'v');
        lobby.push_back(std::string(31, 'p') + static_cast<char>('a' + i));
    }
    const std::int64_t players = 16, ttl = 300000;  // the settings' built-in limits
    std::vector<std::uint8_t> bytes(32, 255);

    // The text is built when the table is, and the check runs later in the loop. The lambdas may
    // capture by reference because the locals above outlive that loop.
    struct Case {
        std::string text;
        const char* op;
        std::function<void(const Json&)> check;
    };
    const Case cases[] = {
        {RoomMessages::Hello(kVersion, "us", user, token, name), W::Op::kHello,
         [&](const Json& m) {
             EXPECT_EQ(JsonFields::Text(m, W::kHelloVersion), kVersion);
             EXPECT_EQ(JsonFields::Text(m, W::kRegion), "us");
             EXPECT_EQ(JsonFields::Text(m, W::kUsername), user);
             EXPECT_EQ(JsonFields::Text(m, W::kToken), token);
             EXPECT_EQ(JsonFields::Text(m, W::kName), name);
         }},
        {RoomMessages::Ping(INT64_MAX), W::Op::kPing,
         [](const Json& m) { EXPECT_EQ(JsonFields::Int(m, W::kPingId), INT64_MAX); }},
        {RoomMessages::SetProps(props), W::Op::kSetProps,
         [&](const Json& m) { EXPECT_EQ(JsonFields::Props(m, W::kProps), props); }},
        {RoomMessages::JoinRandom(props, static_cast<int>(players)), W::Op::kJoinRandom,
         [&](const Json& m) {
             // The same properties travel under a different member here than in SetProps, so they
             // are read with kExpected.
             EXPECT_EQ(JsonFields::Props(m, W::kExpected), props);
             // The upper end is given at reading time, and 16 of 16 must still pass.
             EXPECT_EQ(JsonFields::Int(m, W::kJoinMaxPlayers.UpTo(players)), players);
         }},
        {RoomMessages::Create({static_cast<int>(players), ttl, ttl, props, lobby}), W::Op::kCreate,
         [&](const Json& m) {
             EXPECT_EQ(JsonFields::Int(m, W::kCreateMaxPlayers.UpTo(players)), players);
             EXPECT_EQ(JsonFields::Int(m, W::kPlayerTtl.UpTo(ttl)), ttl);
             EXPECT_EQ(JsonFields::Int(m, W::kEmptyRoomTtl.UpTo(ttl)), ttl);
             EXPECT_EQ(JsonFields::Props(m, W::kProps), props);
             EXPECT_EQ(JsonFields::Names(m, W::kLobbyProps), lobby);
         }},
        {RoomMessages::Create(RoomOptions{}), W::Op::kCreate,
         [](const Json& m) {
             // Options left at their defaults must read as a room for two without properties. The
             // check sees only the result, so it holds whether the builder writes the defaults or
             // leaves the members out. The lambda can use players without capturing it because it
             // is a constant known at compile time.
             EXPECT_EQ(JsonFields::Int(m, W::kCreateMaxPlayers.UpTo(players)), 2);
             EXPECT_EQ(JsonFields::Props(m, W::kProps), Json::object());
             EXPECT_TRUE(JsonFields::Names(m, W::kLobbyProps).empty());
         }},
        {RoomMessages::Join(room), W::Op::kJoin,
         [&](const Json& m) { EXPECT_EQ(JsonFields::Text(m, W::kRoom), room); }},
        {RoomMessages::Leave(true), W::Op::kLeave,
         [](const Json& m) { EXPECT_TRUE(JsonFields::Bool(m, W::kInactive)); }},
        {RoomMessages::SetRoom(false, true), W::Op::kSetRoom,
         [](const Json& m) {
             EXPECT_FALSE(JsonFields::Bool(m, W::kOpen));
             // With false as the fallback, true can only have come from the message itself.
             EXPECT_TRUE(JsonFields::Bool(m, W::kVisible.Or(false)));
         }},
        {RoomMessages::BeginTurn(), W::Op::kBeginTurn, [](const Json& m) { EXPECT_EQ(m.size(), 1u); }},
        {RoomMessages::MarkFinished(1 << 20), W::Op::kMarkFinished,
         [](const Json& m) { EXPECT_EQ(JsonFields::Int(m, W::kActor), 1 << 20); }},
        {RoomMessages::Move(bytes, true), W::Op::kMove,
         [&](const Json& m) {
             // 32 bytes of 255 are the longest move with the highest byte value, so both limits
             // are tried at once.
             EXPECT_EQ(JsonFields::Bytes(m, W::kData), bytes);
             EXPECT_TRUE(JsonFields::Bool(m, W::kFinished));
         }},
        {RoomMessages::ClearHistory(), W::Op::kClearHistory, [](const Json& m) { EXPECT_EQ(m.size(), 1u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // The operation is checked first, then the members. A wrong operation is reported without
        // stopping the member checks.
        c.check(Request(c.text, c.op));
    }
}

// Each request breaks one limit, by one step where it is a number: 33 characters, 33 bytes, no
// bytes, actor 0, 17 players where 16 are allowed, and a list as a property value. Only the member
// concerned is read back.
TEST(RoomMessages, RequestsBeyondARangeAreRefusedByTheService) {
    // The builders write what they are given; the service is the one that refuses.
    const std::pair<std::string, std::function<void(const Json&)>> cases[] = {
        {RoomMessages::Hello(kVersion, "us", "u", "t", std::string(33, 'n')),
         [](const Json& m) { JsonFields::Text(m, W::kName); }},
        {RoomMessages::Move(std::vector<std::uint8_t>(33, 1), false),
         [](const Json& m) { JsonFields::Bytes(m, W::kData); }},
        {RoomMessages::Move({}, false), [](const Json& m) { JsonFields::Bytes(m, W::kData); }},
        {RoomMessages::MarkFinished(0), [](const Json& m) { JsonFields::Int(m, W::kActor); }},
        {RoomMessages::JoinRandom(Json::object(), 17),
         [](const Json& m) { JsonFields::Int(m, W::kJoinMaxPlayers.UpTo(16)); }},
        {RoomMessages::SetProps({{"deep", {1, 2}}}), [](const Json& m) { JsonFields::Props(m, W::kProps); }},
    };
    // Parsing happens inside the check, but a parse error is of another type than FieldError. The
    // case passes only if the builder wrote valid JSON and the reader then refused it.
    for (const auto& [text, read] : cases) EXPECT_THROW(read(Json::parse(text)), FieldError) << text;
}

TEST(RoomMessages, ReadsEventObjectsOnly) {
    auto ev = RoomMessages::Read(R"({"ev":"turnBegins","turn":3})");
    // Stops the test here when nothing was read, as the lines below look inside the result.
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->name, W::Ev::kTurnBegins);
    EXPECT_EQ(ev->body[W::Key::kTurn], 3);
    // Unusable text gives an empty result and no exception, whether it is not JSON, not an object,
    // or an object whose ev is missing or not a text.
    for (const char* text : {"", "not json", "[]", R"({"op":"move"})", R"({"ev":5})", R"("ev")"})
        EXPECT_FALSE(RoomMessages::Read(text)) << text;
}

TEST(MoveMessage, MovesAndEmotesHaveTheirTypeAndLength) {
    // The first byte is the type, 2 for a move and 3 for an emote, and the arguments follow in the
    // order given. A move is thus five bytes long and an emote three.
    EXPECT_EQ(MoveMessage::Move(1, 0, 2, 0), (std::vector<std::uint8_t>{2, 1, 0, 2, 0}));
    EXPECT_EQ(MoveMessage::Emote(2, 4), (std::vector<std::uint8_t>{3, 2, 4}));
    EXPECT_EQ(MoveMessage::ReadMove(MoveMessage::Move(8, 7, 8, 6)), (MoveMessage::Cells{8, 7, 8, 6}));
    // The two answers are kept apart because IsMove goes by the type byte alone, while ReadMove
    // also wants the exact length: 2, 1, 0, 2 is a move, but one byte short, so no cells are read
    // from it.
    struct Case {
        std::vector<int> bytes;
        bool move, wellFormed;
    };
    // The empty message must be handled without looking at a first byte, and the last row has the
    // length of a move but another type.
    const Case cases[] = {
        {{2, 1, 0, 2, 0}, true, true}, {{2, 1, 0, 2}, true, false}, {{2, 1, 0, 2, 0, 0}, true, false},
        {{3, 1, 4}, false, false},     {{}, false, false},          {{4, 1, 0, 2, 0}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoveMessage::IsMove(c.bytes), c.move) << testing::PrintToString(c.bytes);
        EXPECT_EQ(MoveMessage::ReadMove(c.bytes).has_value(), c.wellFormed)
            << testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace turfswap
