// Every checked member of the protocol at the edges of its documented range:
// the last value in is read, the first value out is refused with a text that
// names the member. The documented numbers are written here, not taken from
// the specs, so a silent change of a limit on the wire fails too.
#include "protocol/BackendWire.h"
#include "protocol/JsonFields.h"
#include "protocol/RoomWire.h"

#include <gtest/gtest.h>

#include <string>

namespace turfswap {
namespace {

using Json = nlohmann::json;

// Reads `value` as the member `field` through `read`; the refusal text, or
// "" when it was read.
template <class Read>
std::string Refusal(const char* field, const Json& value, Read read) {
    // Only FieldError counts as a refusal. Any other exception escapes and fails the test, so a
    // reader that breaks in some other way is not taken for one that refuses.
    try {
        read(Json{{field, value}});
        return "";
    } catch (const FieldError& e) {
        return e.what();
    }
}

TEST(FieldRange, TextMembersAcceptTheirLengthsAndRefuseOneBeyond) {
    // The expected lengths stand beside the spec on purpose: the spec does the reading, the two
    // numbers say what it should allow.
    struct Case {
        TextField spec;
        std::size_t minLen, maxLen;
    };
    const Case cases[] = {
        {RoomWire::kOp, 1, 32},
        {RoomWire::kHelloVersion, 1, 32},
        {RoomWire::kRegion, 1, 32},
        {RoomWire::kUsername, 1, 64},
        {RoomWire::kToken, 1, 512},
        {RoomWire::kName, 0, 32},
        {RoomWire::kRoom, 1, 64},
        {BackendWire::kCustomId, 1, 100},
        {BackendWire::kAvatarUrl, 0, 256},
        {BackendWire::kIdGame, 1, 64},
        {BackendWire::kOpponentId, 0, 64},
        {BackendWire::kFunctionName, 1, 64},
        {BackendWire::kStatisticName, 1, 64},
        {BackendWire::kAroundPlayerId, 1, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.name);
        auto read = [&](const Json& obj) { return JsonFields::Text(obj, c.spec); };
        EXPECT_EQ(read(Json{{c.spec.name, std::string(c.maxLen, 'x')}}), std::string(c.maxLen, 'x'));
        // For a minimum of 0 this sends an empty text that is present, which is a different case
        // from the missing member below.
        EXPECT_EQ(read(Json{{c.spec.name, std::string(c.minLen, 'x')}}), std::string(c.minLen, 'x'));
        std::string tooLong = Refusal(c.spec.name, std::string(c.maxLen + 1, 'x'), read);
        // The name is looked for with its quotes, so a longer word that happens to contain it does
        // not count.
        EXPECT_NE(tooLong.find(std::string("\"") + c.spec.name + "\""), std::string::npos) << tooLong;
        // The lengths are unsigned, so 0 - 1 would wrap to a huge number and ask for a string of
        // that size.
        if (c.minLen > 0) {
            EXPECT_NE(Refusal(c.spec.name, std::string(c.minLen - 1, 'x'), read), "");
        }
        // Three characters fit every length range in the table, so it is the newline that causes
        // the refusal.
        EXPECT_NE(Refusal(c.spec.name, "a\nb", read), "") << "control characters are refused";
        EXPECT_NE(Refusal(c.spec.name, 7, read), "") << "a number is no text";
        // An optional member that is absent reads as empty text, while a required one throws.
        if (c.spec.required) {
            EXPECT_THROW(read(Json::object()), FieldError);
        } else {
            EXPECT_EQ(read(Json::object()), "");
        }
    }
}

TEST(FieldRange, WholeNumberMembersAcceptTheirRangeAndFallBackWhenAbsent) {
    // The fallback is what a missing member reads as, and it may lie outside the range: the actor
    // and the winner start at 1 but fall back to 0, so a caller can tell that none was given.
    struct Case {
        IntField spec;
        std::int64_t lo, hi, fallback;
    };
    // UpTo puts these in as the upper end of a spec, because those limits come from the settings
    // and not from the protocol.
    const std::int64_t players = 16, ttl = 300000;  // the settings' built-in limits
    const Case cases[] = {
        {RoomWire::kJoinMaxPlayers.UpTo(players), 0, players, 0},
        {RoomWire::kCreateMaxPlayers.UpTo(players), 1, players, 2},
        {RoomWire::kPlayerTtl.UpTo(ttl), 0, ttl, 0},
        {RoomWire::kEmptyRoomTtl.UpTo(ttl), 0, ttl, 0},
        {RoomWire::kActor, 1, 1 << 20, 0},
        {BackendWire::kMaxResultsCount, 1, 100, 100},
        {BackendWire::kStartPosition, 0, INT32_MAX, 0},
        {BackendWire::kWinner, 1, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.name);
        auto read = [&](const Json& obj) { return JsonFields::Int(obj, c.spec); };
        EXPECT_EQ(read(Json{{c.spec.name, c.lo}}), c.lo);
        EXPECT_EQ(read(Json{{c.spec.name, c.hi}}), c.hi);
        EXPECT_EQ(read(Json::object()), c.fallback);
        // An explicit null counts as absent here, unlike in the move data below, where it is
        // refused.
        EXPECT_EQ(read(Json{{c.spec.name, nullptr}}), c.fallback);
        EXPECT_NE(Refusal(c.spec.name, c.lo - 1, read), "");
        // The refusal must quote the limit: 17 players has to give a text containing 16. The sum
        // is done in 64 bits, so going one past INT32_MAX does not overflow.
        std::string above = Refusal(c.spec.name, c.hi + 1, read);
        EXPECT_NE(above.find(std::to_string(c.hi)), std::string::npos) << above;
        // 1.5 lies between the ends of every range above, so it is refused for not being whole.
        // The text "1" is likewise not converted to a number.
        EXPECT_NE(Refusal(c.spec.name, 1.5, read), "");
        EXPECT_NE(Refusal(c.spec.name, "1", read), "");
    }
}

TEST(FieldRange, MoveDataHoldsOneToThirtyTwoBytes) {
    auto read = [](const Json& obj) { return JsonFields::Bytes(obj, RoomWire::kData); };
    EXPECT_EQ(read(Json{{"data", {0, 255}}}), (std::vector<std::uint8_t>{0, 255}));
    EXPECT_EQ(read(Json{{"data", std::vector<int>(32, 7)}}).size(), 32u);
    // In turn: no bytes, one byte too many, values on either side of what a byte holds, a
    // fraction, numbers written as text, and null.
    for (const Json& bad : {Json::array(), Json(std::vector<int>(33, 7)), Json({256}), Json({-1}),
                            Json({1.5}), Json("2,1,0,2,0"), Json(nullptr)})
        EXPECT_NE(Refusal("data", bad, read), "") << bad;
    EXPECT_THROW(read(Json::object()), FieldError) << "a move without data";
}

TEST(FieldRange, PropertyObjectsHoldSixteenShortEntries) {
    auto read = [](const Json& obj) { return JsonFields::Props(obj, RoomWire::kProps); };
    Json sixteen = Json::object();
    // The keys run from k0 to k15, so k16 below is the first entry over the limit.
    for (int i = 0; i < 16; ++i) sixteen["k" + std::to_string(i)] = i;
    EXPECT_EQ(read(Json{{"props", sixteen}}), sixteen);
    Json seventeen = sixteen;
    seventeen["k16"] = 16;
    EXPECT_NE(Refusal("props", seventeen, read).find("16"), std::string::npos);

    struct Case {
        Json props;
        bool ok;
    };
    // The JSON library turns a brace list of pairs that begin with a text into an object, hence
    // the deep nesting. The rows show keys of 1 to 32 characters without control characters, and
    // values that are whole numbers, booleans or texts of up to 128 characters; fractions, lists
    // and inner objects are refused.
    const Case cases[] = {
        {{{std::string(32, 'k'), 1}}, true},
        {{{std::string(33, 'k'), 1}}, false},
        {{{"", 1}}, false},
        {{{"a\tb", 1}}, false},
        {{{"t", std::string(128, 'v')}}, true},
        {{{"t", std::string(129, 'v')}}, false},
        {{{"b", true}}, true},
        {{{"f", 1.5}}, false},
        {{{"list", {1, 2}}}, false},
        {{{"deep", {{"x", 1}}}}, false},
        {Json::array(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Refusal("props", c.props, read).empty(), c.ok) << c.props;
    EXPECT_EQ(read(Json::object()), Json::object()) << "no properties read as none";
}

TEST(FieldRange, LobbyListsHoldSixteenPropertyNames) {
    auto read = [](const Json& obj) { return JsonFields::Names(obj, RoomWire::kLobbyProps); };
    std::vector<std::string> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.push_back("k" + std::to_string(i));
    EXPECT_EQ(read(Json{{"lobbyProps", sixteen}}), sixteen);
    auto seventeen = sixteen;
    seventeen.push_back("k16");
    // One bad name spoils the whole list, and a lone text is not taken as a list of one.
    for (const Json& bad :
         {Json(seventeen), Json({""}), Json({std::string(33, 'k')}), Json({5}), Json("gridsize")})
        EXPECT_NE(Refusal("lobbyProps", bad, read), "") << bad;
    EXPECT_EQ(read(Json{{"lobbyProps", {std::string(32, 'k')}}}).size(), 1u);
    EXPECT_TRUE(read(Json::object()).empty());
}

TEST(FieldRange, DisplayNamesFitThreeToTwentyFiveCharacters) {
    struct Case {
        std::string name;
        bool fits;
    };
    // The last name has three characters, since the escape ends before the z, so its length fits
    // and the control character alone rules it out.
    const Case cases[] = {{"abc", true},
                          {std::string(25, 'n'), true},
                          {"ab", false},
                          {std::string(26, 'n'), false},
                          {"a\x01z", false}};
    // Fits answers with true or false where the readers above throw.
    for (const auto& c : cases)
        EXPECT_EQ(JsonFields::Fits(BackendWire::kDisplayName, c.name), c.fits) << c.name;
}

}  // namespace
}  // namespace turfswap
