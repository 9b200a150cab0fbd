// The leaderboard panel on the campaign map, in process on the simulated
// clock against a real turfswap-server on 127.0.0.1 with a few players of
// its own besides the game's: the trophy button opens the panel, which says
// it is signing in until the board has come, then shows the window around the
// player in board order with the player's row marked, the player's Elo and
// rank above it, and the top three with their trophies; after a filler match
// the board is asked for again and the player's row moves with the new Elo.
// With no server the panel says the game is offline. A picture of the open
// panel goes to leaderboard.png beside the test.
#include "meta/LeaderBoardPanel.h"
#include "meta/LeaderBoards.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/net/NetLoop.h"
#include "tests/app/OnlineFlowFixture.h"

#include <set>

namespace turfswap::test {
namespace {

class LeaderboardFlow : public OnlineFlowFixture {
protected:
    LeaderboardFlow() {
        width = 540;
        height = 960;
    }
    // Players on the board besides the game's own: new accounts with a name and a character.
    void AddPlayers(const std::vector<std::pair<std::string, std::string>>& players) {
        NetLoop loop;
        for (const auto& [name, avatar] : players) {
            BackendClient client(loop, "127.0.0.1", port_);
            bool done = false;
            std::string failure;
            auto fail = [&](const BackendError& e) { failure = e.Report(); };
            client.LoginWithCustomId(
                "device-" + name, true,
                [&](const std::string&) {
                    client.UpdateDisplayName(
                        name,
                        [&](const std::string&) {
                            client.UpdateAvatarUrl(
                                avatar, [&](const std::string&) { done = true; }, fail);
                        },
                        fail);
                },
                fail);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done && failure.empty() && std::chrono::steady_clock::now() < deadline) {
                client.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(done) << name << ": " << failure;
        }
    }
    LeaderBoardPanel& Board() { return start_->Campaign()->BoardPanel(); }
    LeaderBoards& Data() { return start_->Online()->Boards(); }
    static std::string TextOf(SceneObject& row, const char* part) {
        SceneObject* o = row.Find(part);
        return o && o->Get<TextLabel>() ? o->Get<TextLabel>()->text : "<none>";
    }
    static std::string ImageOf(SceneObject& row, const char* part) {
        SceneObject* o = row.Find(part);
        return o && o->Get<SpriteRenderer>() ? o->Get<SpriteRenderer>()->image : "<none>";
    }
    static bool Shows(SceneObject& row, const char* part) {
        SceneObject* o = row.Find(part);
        return o && o->ActiveInHierarchy();
    }
    bool ShowsRows() { return Board().state == LeaderBoardPanel::State::Rows && !Board().Rows().empty(); }
    // The window on screen holds the board in order: places one after another, Elo not rising,
    // one row marked, the player's, at the player's place with the player's Elo.
    void ExpectWindow(std::size_t count, int ownPlace, int ownElo) {
        const auto& rows = Board().Rows();
        ASSERT_EQ(rows.size(), count);
        int marked = 0;
        int previousElo = INT32_MAX;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SceneObject& row = *rows[i];
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_TRUE(row.ActiveInHierarchy());
            EXPECT_EQ(TextOf(row, "Order"), std::to_string(i + 1));
            const int elo = std::stoi(TextOf(row, "Rank"));
            EXPECT_LE(elo, previousElo);
            previousElo = elo;
            EXPECT_FALSE(Shows(row, "TopTrophy"));
            const bool own = TextOf(row, "Name") == "Wren";
            EXPECT_EQ(ImageOf(row, "Bg"), Board().itemBgSprites[own ? 2 : i % 2]);
            if (!own) continue;
            ++marked;
            EXPECT_EQ(static_cast<int>(i) + 1, ownPlace);
            EXPECT_EQ(elo, ownElo);
        }
        EXPECT_EQ(marked, 1);
        EXPECT_EQ(Board().trophyInfo->text, "Trophys: " + std::to_string(ownElo));
        EXPECT_EQ(Board().orderInfo->text, "Rank: " + std::to_string(ownPlace));
        EXPECT_EQ(store.GetInt(Prefs::OwnBoardPosition), ownPlace);
    }
    void ExpectTopThree() {
        const auto& top = Board().TopRows();
        ASSERT_EQ(top.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("top " + std::to_string(i));
            SceneObject& row = *top[i];
            EXPECT_EQ(TextOf(row, "Name"), TextOf(*Board().Rows()[i], "Name")) << "the board's first three";
            EXPECT_FALSE(Shows(row, "Order"));
            EXPECT_TRUE(Shows(row, "TopTrophy"));
            EXPECT_EQ(ImageOf(row, "TopTrophy"), Board().topTrophys[i]);
            EXPECT_EQ(ImageOf(row, "Bg"), Board().itemBgSprites[3 + i]);
        }
    }
};

TEST_F(LeaderboardFlow, TheTrophyButtonShowsThePlayerOnTheBoardAmongTheOthers) {
    AddPlayers({{"Bramble", "2"},
                {"Juniper", "5"},
                {"Tansy", "7"},
                {"Sorrel", "0"},
                {"Yarrow", "1"},
                {"Clover", "3"},
                {"Hazel", "4"},
                {"Rowan", "6"}});
    store.SetInt(Prefs::FillerMatchesDisabled, 1);
    Start();
    EXPECT_FALSE(Board().IsOpen());
    Click("Adventure/Trophies");
    EXPECT_TRUE(Board().IsOpen());
    // Never an empty box: signing in, or signed in and waiting for the board.
    const bool signingIn = Board().state == LeaderBoardPanel::State::SigningIn;
    EXPECT_TRUE(signingIn || Board().state == LeaderBoardPanel::State::Loading);
    EXPECT_TRUE((signingIn ? Board().signingInState : Board().loadingState)->ActiveInHierarchy());
    EXPECT_TRUE(Board().Rows().empty());

    ASSERT_TRUE(RunUntil([&] { return ShowsRows() && Board().TopRows().size() == 3; })) << "no board";
    EXPECT_FALSE(Board().signingInState->ActiveInHierarchy());
    // Everybody at the starting Elo: the game's own player signed in last.
    ExpectWindow(9, 9, 1200);
    ExpectTopThree();
    std::set<std::string> names;
    for (SceneObject* row : Board().Rows()) names.insert(TextOf(*row, "Name"));
    EXPECT_EQ(names, (std::set<std::string>{"Bramble", "Juniper", "Tansy", "Sorrel", "Yarrow", "Clover",
                                            "Hazel", "Rowan", "Wren"}));
    for (SceneObject* row : Board().Rows()) {
        if (TextOf(*row, "Name") == "Tansy") {
            EXPECT_EQ(ImageOf(*row, "Avatar"), "char_nib_head.svg");
        }
    }
    // Nine rows are more than the view holds: it scrolls to the player's row at the bottom.
    Step(2);
    SceneObject& view = Board().view->Owner();
    SceneObject& own = *Board().Rows().back();
    EXPECT_GT(Board().view->Offset(), 0);
    const PixelRect inside = view.PixelBounds(), row = own.PixelBounds();
    EXPECT_GE(row.y, inside.y) << "the player's row is in the view";
    EXPECT_LE(row.y + row.h, inside.y + inside.h);
    ASSERT_TRUE(engine->Screenshot(std::string(TURFSWAP_TEST_OUTPUT_DIR) + "/leaderboard.png"));

    Click("Adventure/Leaderboard/Box/Close");
    EXPECT_FALSE(Board().IsOpen());
    EXPECT_TRUE(start_->Campaign()->Map().IsOpen());
}

TEST_F(LeaderboardFlow, AfterAMatchThePlayersRowMovesWithTheNewElo) {
    AddPlayers({{"Bramble", "2"}, {"Juniper", "5"}, {"Tansy", "7"}});
    GameStart& start = Start();
    ASSERT_TRUE(RunUntil([&] { return Ready() && Data().aroundReplies > 0; }));
    const int before = Data().aroundReplies;
    Click("Adventure/Online/Size7");
    Click("Adventure/Online/Play");
    ASSERT_TRUE(RunUntil([&] { return Manager().gameStarted; })) << "no filler match";
    ASSERT_TRUE(RunUntil([&] { return EndScreen() && start.Online()->Results().Pending() == 0; }));
    const int elo = store.GetInt(Prefs::OwnElo);
    ASSERT_NE(elo, 1200);
    Step(120);
    Click("End/Banner/PlayAgain");
    ASSERT_TRUE(RunUntil([&] { return Data().aroundReplies > before; })) << "the board is not asked again";

    Click("Adventure/Trophies");
    ASSERT_TRUE(RunUntil([&] { return ShowsRows() && Board().TopRows().size() == 3; }));
    ExpectWindow(4, elo > 1200 ? 1 : 4, elo);
    ExpectTopThree();
}

TEST_F(LeaderboardFlow, WithNoServerThePanelSaysOffline) {
    Start(false);
    Step(2);
    Click("Adventure/Trophies");
    EXPECT_EQ(Board().state, LeaderBoardPanel::State::Offline);
    EXPECT_TRUE(Board().offlineState->ActiveInHierarchy());
    EXPECT_FALSE(Board().trophyInfo->Owner().ActiveInHierarchy());
    Click("Adventure/Leaderboard");  // the backdrop keeps the click from the map
    EXPECT_TRUE(Board().IsOpen());
}

}  // namespace
}  // namespace turfswap::test
