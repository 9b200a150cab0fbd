// The online side's own rules, without a server: the own-records text, the
// leaderboard's window and the filler pool, the display name's retries, the
// avatar updates' limit, the match's results (a result the room's board has
// not decided yet declared again, the records of the answer stored, a filler
// match's moves sent with it, the rule check's winner), the search display's
// time text, the day clock and the focus.
#include "meta/CloudCalls.h"
#include "meta/ConnectionHandler.h"
#include "meta/LeaderBoards.h"
#include "meta/MatchResults.h"
#include "meta/OnlinePlay.h"
#include "meta/OnlineSearch.h"
#include "platform/net/RoomClient.h"
#include "profile/Prefs.h"
#include "protocol/BackendWire.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/ScriptedNet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

namespace turfswap::test {
namespace {

// When read is false the four numbers are never compared, so those cases leave them at 0. The
// percent is wins out of wins plus losses.
struct RecordsCase {
    const char* text;
    bool read;
    int elo, wins, losses, percent;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter.
// Without it a failing case would be shown as raw bytes, pointer included.
void PrintTo(const RecordsCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class OwnRecordsText : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(OwnRecordsText, IsThreeWholeNumbersOrNothing) {
    const RecordsCase& c = GetParam();
    auto r = OwnRecords::Read(c.text);
    ASSERT_EQ(r.has_value(), c.read) << c.text;
    // A refused text ends here: r is empty, and reading through it below would be undefined.
    if (!r) return;
    EXPECT_EQ(r->elo, c.elo);
    EXPECT_EQ(r->wins, c.wins);
    EXPECT_EQ(r->losses, c.losses);
    EXPECT_EQ(r->WinPercentage(), c.percent);
}

// The percentage is rounded, not cut: 1 of 3 gives 33 and 2 of 3 gives 67. With no games it is 0,
// so there is no division by zero. The refused texts cover a sentence, too few parts, too many
// parts, an empty middle part, a letter inside a number and no text.
INSTANTIATE_TEST_SUITE_P(Replies, OwnRecordsText,
                         ::testing::Values(RecordsCase{"1216/1/0", true, 1216, 1, 0, 100},
                                           RecordsCase{"1200/0/0", true, 1200, 0, 0, 0},
                                           RecordsCase{"1184/1/2", true, 1184, 1, 2, 33},
                                           RecordsCase{"1184/2/1", true, 1184, 2, 1, 67},
                                           RecordsCase{"already counted", false, 0, 0, 0, 0},
                                           RecordsCase{"1200/1", false, 0, 0, 0, 0},
                                           RecordsCase{"1200/1/2/3", false, 0, 0, 0, 0},
                                           RecordsCase{"1200//2", false, 0, 0, 0, 0},
                                           RecordsCase{"12a0/1/2", false, 0, 0, 0, 0},
                                           RecordsCase{"", false, 0, 0, 0, 0}));

// The stored totals are worked out from the reply: 1250/3/1 gives 3 + 1 = 4 games and 3 of 4 = 75
// percent. The second reply can't be read as records, so the values of the first must still stand.
TEST(OwnRecordsStore, AReplyOfAnotherFormChangesNothing) {
    MemoryStore store;
    RecordingLog log;
    SeededRandom random;
    BackendClient backend(std::make_shared<ScriptedHttp>());
    CloudCalls cloud({backend, store, log, random});
    cloud.UpdateStatText("1250/3/1");
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1250);
    EXPECT_EQ(store.GetInt(Prefs::TotalGames), 4);
    EXPECT_EQ(store.GetInt(Prefs::TotalWinPercentage), 75);
    cloud.UpdateStatText("already counted");
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1250);
    EXPECT_EQ(store.GetInt(Prefs::TotalWins), 3);
}

// Builds rows whose position equals their index, so a test can compare positions with plain
// numbers. The row at ownAt gets the id "me"; with -1 no index matches and the player is missing.
std::vector<LeaderboardEntry> Board(int count, int ownAt) {
    std::vector<LeaderboardEntry> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            {"player" + std::to_string(i), i == ownAt ? "me" : "id" + std::to_string(i), i, "2", 2000 - i});
    return rows;
}

// first and last are the positions of the outermost rows shown, both included.
struct WindowCase {
    int ownAt;  // -1: the local player is not on the reply
    int first, last;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << "own at " << c.ownAt;
}

class AroundWindow : public ::testing::TestWithParam<WindowCase> {};

// The pool is the whole reply without the player's own row: 98 of 99 when the player is on it, 99
// when not. The own value is an index into the cut rows, not into the reply, which is why it is
// used to look up the position.
TEST_P(AroundWindow, ShowsTheRowsAroundThePlayer) {
    const WindowCase& c = GetParam();
    auto w = LeaderBoards::Cut(Board(99, c.ownAt), "me", "");
    ASSERT_FALSE(w.rows.empty());
    EXPECT_EQ(w.rows.front().position, c.first);
    EXPECT_EQ(w.rows.back().position, c.last);
    if (c.ownAt < 0) {
        EXPECT_FALSE(w.own);
        EXPECT_EQ(w.pool.size(), 99u);
    } else {
        ASSERT_TRUE(w.own);
        EXPECT_EQ(w.rows[static_cast<std::size_t>(*w.own)].position, c.ownAt);
        EXPECT_EQ(w.pool.size(), 98u);
    }
}

// In the middle the window holds 14 rows before the player and 5 after: 50 gives 36 to 55, twenty
// rows. Near the top it is 0 to 10, the same for positions 0 and 2. At the very end, or when the
// player isn't on the reply, it is the last twenty, 79 to 98.
INSTANTIATE_TEST_SUITE_P(NinetyNineRows, AroundWindow,
                         ::testing::Values(WindowCase{50, 36, 55}, WindowCase{2, 0, 10},
                                           WindowCase{-1, 79, 98}, WindowCase{0, 0, 10},
                                           WindowCase{98, 79, 98}));

// With an empty id the match falls to the nickname, here at index 3. Five rows are fewer than a
// full window, so the cut keeps them all.
TEST(AroundWindowRules, WithoutAStoredIdTheNicknameFindsThePlayer) {
    auto w = LeaderBoards::Cut(Board(5, -1), "", "player3");
    ASSERT_TRUE(w.own);
    EXPECT_EQ(*w.own, 3);
    EXPECT_EQ(w.rows.size(), 5u);
}

TEST(FillerPool, AnEmptyPoolMakesUpAMatcherAt1200) {
    MemoryStore store;
    RecordingLog log;
    SeededRandom random;
    BackendClient backend(std::make_shared<ScriptedHttp>());
    LeaderBoards boards({backend, store, log, random, nullptr});
    // Asked before any board has arrived, so there is nobody to pick and a player is made up. The
    // empty id tells such a player from a real one.
    PlayerData made = boards.GetRandomOther();
    EXPECT_EQ(made.name.rfind("Matcher", 0), 0u);
    EXPECT_EQ(made.elo, 1200);
    EXPECT_EQ(made.avatar, "1");
    EXPECT_TRUE(made.id.empty());
    store.SetString(Prefs::backendId, "me");
    // Three rows with the player at index 1 leave two others for the pool.
    boards.AroundArrived(Board(3, 1));
    EXPECT_EQ(boards.otherPlayers.size(), 2u);
    // A single draw could miss a wrongly kept own row by luck, so the draw is repeated.
    for (int i = 0; i < 20; ++i) EXPECT_NE(boards.GetRandomOther().id, "me");
}

// Members are built in the order they are declared, so the backend has its http and cloud has its
// four services before it is constructed. Keep cloud last.
struct CloudFixture : ::testing::Test {
    std::shared_ptr<ScriptedHttp> http = std::make_shared<ScriptedHttp>();
    BackendClient backend{http};
    MemoryStore store;
    RecordingLog log;
    SeededRandom random;
    CloudCalls cloud{{backend, store, log, random}};
};

using DisplayName = CloudFixture;

TEST_F(DisplayName, ATakenNameGetsANumberAndAnotherRefusalAMadeUpName) {
    store.SetString(Prefs::OwnNickName, "Alba");
    // This queued answer serves the first request; later requests get the status and body set
    // below. So the first refusal is a taken name and the following ones are of another kind.
    http->next.push_back(
        {409, R"({"code":409,"error":"NameNotAvailable","errorMessage":"Name not available"})"});
    http->status = 400;
    http->body = R"({"code":400,"error":"InvalidDisplayName","errorMessage":"too long"})";
    cloud.UpdateDisplayName();
    // The first poll delivers the taken-name refusal, which changes the stored name and sends the
    // new one. The next poll delivers the other refusal, which replaces the name altogether.
    backend.Poll();
    const std::string renamed = store.GetString(Prefs::OwnNickName);
    EXPECT_EQ(renamed.rfind("Alba", 0), 0u);
    EXPECT_GT(renamed.size(), 4u);
    backend.Poll();
    EXPECT_EQ(store.GetString(Prefs::OwnNickName).rfind("Matcher", 0), 0u);
    // A refusal that never ends stops after a few tries instead of calling for ever.
    for (int i = 0; i < 10; ++i) backend.Poll();
    // Without a limit each poll would bring a refusal and send another request, about thirteen in
    // all. The bound is loose on purpose of the exact number of tries.
    EXPECT_LE(http->paths.size(), 8u);
    EXPECT_EQ(store.GetInt(Prefs::NickNameSent), 0);
}

// Status 0 stands for a backend that wasn't reached. That says nothing about the name, so it is
// neither changed nor sent again.
TEST_F(DisplayName, AnUnreachableBackendKeepsTheName) {
    store.SetString(Prefs::OwnNickName, "Alba");
    http->status = 0;
    cloud.UpdateDisplayName();
    backend.Poll();
    EXPECT_EQ(store.GetString(Prefs::OwnNickName), "Alba");
    EXPECT_EQ(http->paths.size(), 1u);
}

using Avatar = CloudFixture;

TEST_F(Avatar, ASixthChangeWithinASecondIsNotSentAndTheLimitCools) {
    http->body = R"({"avatarUrl":"3"})";
    for (int i = 0; i < 6; ++i) cloud.UpdateAvatar();
    EXPECT_EQ(http->paths.size(), 5u);
    // One divided by the cooling rate is the time in which the limit cools by one call, so exactly
    // one more update gets through: five become six.
    cloud.Tick(1.0f / CloudCalls::kAvatarCooling);
    cloud.UpdateAvatar();
    EXPECT_EQ(http->paths.size(), 6u);
    backend.Poll();
    EXPECT_TRUE(log.Has("The player's avatar name is now: 3"));
}

TEST_F(CloudFixture, TheOwnRecordsAreAskedForOnlyWhenSignedIn) {
    cloud.GetStats();
    EXPECT_TRUE(http->paths.empty());
}

// For a human match the room's name is the game id and the opponent argument is dropped, "ignored"
// becoming an empty text. Without a room the stored backend id takes the place of the game id and
// the filler's id is sent along.
TEST_F(CloudFixture, AHumanMatchDeclaresItsRoomAndAFillerMatchTheOwnIdAndTheFillersId) {
    store.SetString(Prefs::backendId, "ME42");
    cloud.StartDeclare(std::string("room12"), 2, "ignored");
    cloud.StartDeclare(std::nullopt, 1, "OPP7");
    ASSERT_EQ(http->bodies.size(), 2u);
    const auto human = nlohmann::json::parse(http->bodies[0]);
    const auto filler = nlohmann::json::parse(http->bodies[1]);
    EXPECT_EQ(human["functionName"], "declareResult");
    EXPECT_EQ(human["generatePlayStreamEvent"], true);
    // The whole object is compared, so an extra argument would fail the test as well; the order of
    // the keys doesn't matter.
    EXPECT_EQ(human["functionParameter"],
              (nlohmann::json{{"idGame", "room12"}, {"winner", 2}, {"opponentId", ""}}));
    EXPECT_EQ(filler["functionParameter"],
              (nlohmann::json{{"idGame", "ME42"}, {"winner", 1}, {"opponentId", "OPP7"}}));
}

// The refusal that leads to another try. It shares its code 409 with the refusal in
// AnotherRefusalIsReportedAndNotDeclaredAgain, so the error name has to tell them apart.
constexpr const char* kNotDecided =
    R"({"code":409,"error":"ResultNotDecided","errorMessage":"the room's board has not decided"})";

// Wraps a message the way a backend function's reply carries it. Building it through the JSON
// library keeps quotes in the message escaped.
std::string Answer(const std::string& message) {
    return nlohmann::json{{"functionResult", {{"messageValue", message}}}}.dump();
}

// The match's results at the backend.
struct Results : CloudFixture {
    MatchResults results{backend, cloud, log};
    FillerRecord record;
    bool filler = false;

    void SetUp() override {
        // The flag is handed over as a function, so a test can change filler between two
        // declarations and the later one sees the new value.
        results.SetFiller(&record, [this] { return filler; });
    }
    // Uses at(), so asking for a call that was never sent throws instead of reading past the end.
    nlohmann::json Arguments(size_t call) {
        return nlohmann::json::parse(http->bodies.at(call))["functionParameter"];
    }
};

// One declaration goes through refusal, waiting, a second sending and its answer. It counts as
// pending until the final answer arrives, and the records of that answer reach the store through
// cloud.
TEST_F(Results, AnUndecidedResultIsDeclaredAgainAndItsRecordsAreStored) {
    http->next.push_back({409, kNotDecided});
    http->body = Answer("1216/1/0");
    results.DeclareResult("room7", 1, "");
    backend.Poll();
    EXPECT_EQ(http->bodies.size(), 1u);
    EXPECT_EQ(results.Pending(), 1) << "still waiting for its answer";
    results.Update();
    EXPECT_EQ(http->bodies.size(), 1u) << "not again at once";
    // Update takes no time step, so the retry delay runs on real time and the test has to sleep
    // through it.
    std::this_thread::sleep_for(MatchResults::kDeclareRetry);
    results.Update();
    ASSERT_EQ(http->bodies.size(), 2u);
    EXPECT_EQ(Arguments(1), Arguments(0));
    backend.Poll();
    EXPECT_EQ(results.Pending(), 0);
    EXPECT_TRUE(log.Has("declareResult: 1216/1/0"));
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1216);
    EXPECT_EQ(store.GetInt(Prefs::TotalWins), 1);
    EXPECT_EQ(store.GetInt(Prefs::TotalGames), 1);
}

TEST_F(Results, AnotherRefusalIsReportedAndNotDeclaredAgain) {
    http->status = 409;
    http->body = R"({"code":409,"error":"ResultDisagrees","errorMessage":"the board says otherwise"})";
    store.SetInt(Prefs::OwnElo, 1200);
    results.DeclareResult("room7", 2, "");
    backend.Poll();
    // Waiting out the delay matters here: a retry queued by mistake would not show before it has
    // passed.
    std::this_thread::sleep_for(MatchResults::kDeclareRetry);
    results.Update();
    EXPECT_EQ(http->bodies.size(), 1u);
    EXPECT_EQ(results.Pending(), 0);
    EXPECT_TRUE(log.HasError("declareResult failed"));
    EXPECT_EQ(store.GetInt(Prefs::OwnElo), 1200) << "a refusal is no record";
}

// The filler question is answered no for the first declaration and yes for the second. The record
// is left empty, yet the moves key must still be there.
TEST_F(Results, OnlyAFillerMatchsResultCarriesItsMoves) {
    http->body = Answer("1208/1/0");
    results.DeclareResult("room7", 1, "");
    filler = true;
    results.DeclareResult("ME42", 1, "OPP7");
    ASSERT_EQ(http->bodies.size(), 2u);
    EXPECT_FALSE(Arguments(0).contains(BackendWire::Key::kMatch)) << Arguments(0);
    EXPECT_EQ(Arguments(1)[BackendWire::Key::kOpponentId], "OPP7");
    EXPECT_TRUE(Arguments(1)[BackendWire::Key::kMatch].contains(BackendWire::Key::kMoves)) << Arguments(1);
}

struct CheckCase {
    const char* message;
    int32_t winner;
};

class RuleCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RuleCheck, NamesTheWinnerOfTheBackendsBoardOrNone) {
    EXPECT_EQ(MatchResults::CheckedWinner(GetParam().message), GetParam().winner) << GetParam().message;
}

// Only 1 and 2 are winners; 0, 3, a missing winner part and an empty message all give 0. The bad
// count doesn't change the answer, as "bad 1;winner 1" still gives 1.
INSTANTIATE_TEST_SUITE_P(Messages, RuleCheck,
                         ::testing::Values(CheckCase{"moves 14;bad 0;winner 2", 2},
                                           CheckCase{"moves 3;bad 1;winner 1", 1},
                                           CheckCase{"moves 3;bad 1;winner 0", 0},
                                           CheckCase{"moves 3;bad 1;winner 3", 0},
                                           CheckCase{"moves 3;bad 1", 0}, CheckCase{"", 0}));

// Matchmaking as the focus test sees it.
struct SearchRecord : OnlineSearch {
    bool playing = false;
    int disconnects = 0, resumes = 0;
    void ApplyUserId() override {}
    bool CreatingRoom() const override { return false; }
    bool MatchStarted() const override { return playing; }
    // The comma counts the call first and then returns true.
    bool Disconnect() override { return ++disconnects, true; }
    void ResumeSearch() override { ++resumes; }
};

struct OverlayRecord : ConnectionOverlay {
    void ActivateLoading(bool) override {}
    void ShowUpdate() override {}
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { room_.SetServer("127.0.0.1", 1); }
    // Leaves the local player alone in a room. The messages handed to the socket take effect in
    // the room client when it is polled, so Poll must come last.
    void Join() {
        room_.ConnectToRegion("us", "1");
        socket_->handlers.message(R"({"ev":"welcome","userId":"me","serverTime":86399000})");
        socket_->handlers.message(R"({"ev":"joined","actor":1,"room":{"name":"r","players":[{"actor":1}]}})");
        room_.Poll();
    }
    NetLoop loop_{1};
    // Filled in through the socket factory given to room_ below, so tests use it only after
    // ConnectToRegion.
    ScriptedSocket* socket_ = nullptr;
    RoomClient room_{loop_, nullptr, ScriptedSockets(socket_)};
    std::shared_ptr<ScriptedHttp> http_ = std::make_shared<ScriptedHttp>();
    BackendClient backend_{http_};
    MemoryStore store_;
    RecordingLog log_;
    SeededRandom random_;
    CloudCalls cloud_{{backend_, store_, log_, random_}};
    SearchRecord search_;
    OverlayRecord overlay_;
    // Declared last, because it is built from the room, backend, cloud, search and overlay above
    // and must be destroyed before them.
    ConnectionHandler handler_{
        {AuthServices{backend_, room_, store_, log_, "device", "1"}, overlay_, cloud_, search_}};
};

// queueAfter carries the memory between the two focus changes: set when the search is left,
// cleared once it is resumed.
TEST_F(Lifecycle, LosingFocusAloneInARoomLeavesAndComingBackSearchesAgain) {
    Join();
    handler_.FocusChanged(false);
    EXPECT_EQ(search_.disconnects, 1);
    EXPECT_TRUE(handler_.queueAfter);
    EXPECT_TRUE(log_.Has("focus change False"));
    handler_.FocusChanged(true);
    EXPECT_EQ(search_.resumes, 1);
    EXPECT_FALSE(handler_.queueAfter);
    EXPECT_TRUE(log_.Has("focus change True"));
}

// The same focus changes with a match running: nothing is left, so nothing is resumed either.
TEST_F(Lifecycle, LosingFocusDuringAMatchLeavesTheRoomAlone) {
    Join();
    search_.playing = true;
    handler_.FocusChanged(false);
    handler_.FocusChanged(true);
    EXPECT_EQ(search_.disconnects, 0);
    EXPECT_EQ(search_.resumes, 0);
}

// The server time is in milliseconds: 86399000 is one second before the end of day 0. Two more
// seconds give 86401 s, which is day 1 with 86399 s left.
TEST_F(Lifecycle, TheDayClockRunsOnFromTheLastReadingWhileInARoom) {
    room_.ConnectToRegion("us", "1");
    socket_->handlers.message(R"({"ev":"welcome","userId":"me","serverTime":86399000})");
    room_.Poll();
    // A step of zero takes the reading without moving the clock on. It comes before the join, so
    // that inside the room the day can change only through the later step.
    handler_.Tick(0);
    EXPECT_TRUE(handler_.stampGot);
    EXPECT_EQ(handler_.GetCurrentDay(), 0);
    socket_->handlers.message(R"({"ev":"joined","actor":1,"room":{"name":"r","players":[{"actor":1}]}})");
    room_.Poll();
    handler_.Tick(2.0f);
    EXPECT_EQ(handler_.GetCurrentDay(), 1);
    EXPECT_NEAR(handler_.GetSecondsLeftInDay(), 86400 - 1, 1);
}

TEST_F(Lifecycle, FocusComingBackDuringASignInStartsNoSecondOne) {
    store_.SetString(Prefs::OwnNickName, "Ida");
    store_.SetInt(Prefs::TutorialDone, 1);
    handler_.FocusChanged(true);
    // The login is still unanswered here, as the backend hasn't been polled, so the focus coming
    // back must not send another.
    handler_.FocusChanged(false);
    handler_.FocusChanged(true);
    EXPECT_EQ(http_->paths.size(), 1u);  // the one login
    http_->status = 0;                   // the backend cannot be reached: the sign-in ends
    backend_.Poll();
    handler_.FocusChanged(true);
    EXPECT_EQ(http_->paths.size(), 2u);  // and the next focus tries again
}

TEST_F(Lifecycle, TheChatStepIsDoneByTheFirstFrame) {
    EXPECT_EQ(handler_.GetPercentage(), 0.0f);
    handler_.Tick(0.016f);
    // One frame completes a quarter of the connecting. The value 0.25 is exact in binary, so
    // comparing for equality is sound.
    EXPECT_EQ(handler_.GetPercentage(), 0.25f);
    EXPECT_FALSE(handler_.AllConnected());
}

}  // namespace
}  // namespace turfswap::test
