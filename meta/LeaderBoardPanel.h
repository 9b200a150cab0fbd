// The leaderboard panel: opened by a trophy button, it shows the top three
// with their trophies and the window of the board around the local player,
// one row each (place, character icon, name, Elo), the player's own row
// marked and the player's Elo and rank above them; the rows scroll when the
// window is longer than the panel, starting at the player's row. It asks for
// the top three each time it opens and rebuilds its rows when a reply has
// come. While the game is offline, signing in or waiting for the board, it
// says so instead. The panel is the "Leaderboard" prefab; each screen that
// places it has its own declaration (the campaign map's is Declaration()).
#pragma once

#include "meta/LeaderBoardRows.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <array>
#include <string>
#include <vector>

namespace turfswap {

class CharacterStore;
class DebugLog;
class Engine;
class LeaderBoards;
class SceneObject;
class ScrollView;
class SpriteRenderer;
class TextLabel;

class LeaderBoardPanel final : public Behaviour {
public:
    static LeaderBoardPanel* instance;
    // What the panel shows instead of rows.
    enum class State { Offline, SigningIn, Loading, Empty, Rows };

    // Bound from the screen.
    SceneObject* root = nullptr;  // the panel, shown only while open
    SceneObject* content = nullptr;
    ScrollView* view = nullptr;
    SceneObject* top3 = nullptr;
    TextLabel* trophyInfo = nullptr;
    TextLabel* orderInfo = nullptr;
    SceneObject *offlineState = nullptr, *signingInState = nullptr, *loadingState = nullptr,
                *emptyState = nullptr;
    SceneObject* rowTemplate = nullptr;                                     // hidden; each row is a copy
    TextLabel *rowName = nullptr, *rowRank = nullptr, *rowOrder = nullptr;  // the template's parts
    SpriteRenderer *rowAvatar = nullptr, *rowBg = nullptr, *rowTrophy = nullptr;
    // The looks, hidden sprites that hold the pictures: row backgrounds and trophies.
    SpriteRenderer *bgLight = nullptr, *bgDark = nullptr, *bgOwn = nullptr, *bgGold = nullptr,
                   *bgSilver = nullptr, *bgBronze = nullptr;
    SpriteRenderer *trophyGold = nullptr, *trophySilver = nullptr, *trophyBronze = nullptr;

    // From the looks: the row backgrounds (two alternating, the own row's, the
    // top three's) and the top three's trophies.
    std::array<std::string, LeaderBoardRows::kBgCount> itemBgSprites;
    std::array<std::string, 3> topTrophys;
    std::vector<SceneObject*> disactivatables;  // shown only while the boards are open
    float rowHeight = 56;
    State state = State::Offline;

    // Finds its objects on a loaded screen (the campaign map's by default).
    LeaderBoardPanel(Engine& engine, const CharacterStore& characters, DebugLog& log,
                     const ScreenBindings<LeaderBoardPanel>& declaration = Declaration());
    ~LeaderBoardPanel() override;
    LeaderBoardPanel(const LeaderBoardPanel&) = delete;
    LeaderBoardPanel& operator=(const LeaderBoardPanel&) = delete;

    // The panel placed at `root` on a screen, with its operations named in the data.
    static ScreenBindings<LeaderBoardPanel> DeclarationOn(const std::string& screen, const std::string& root);
    // On the campaign map.
    static const ScreenBindings<LeaderBoardPanel>& Declaration();

    // The boards it shows; none: offline.
    void SetBoards(LeaderBoards* boards);

    // Opens the panel and asks for the top three; closes it.
    void EnableBoards();
    void DisableBoards();
    // The backdrop's own click: it keeps the map below from taking it.
    void CloseLeaderboardPanel() {}
    bool IsOpen() const;
    // The rows on screen, in board order (the top three apart).
    const std::vector<SceneObject*>& Rows() const { return rows_; }
    const std::vector<SceneObject*>& TopRows() const { return topRows_; }

    void Update(Engine& engine) override;

private:
    void Refresh();
    void BuildAround();
    void BuildTop();
    SceneObject* MakeRow(const BoardRow& look, SceneObject& parent);
    void Clear(std::vector<SceneObject*>& rows);

    Engine& engine_;
    const CharacterStore& characters_;
    DebugLog& log_;
    LeaderBoards* boards_ = nullptr;
    int shownAround_ = -1, shownTop_ = -1;  // the replies the rows were built from
    float ownTop_ = 0;                      // the player's row's top, down from the content's
    bool scrollPending_ = false;            // scroll to it once the rows are laid out
    std::vector<SceneObject*> rows_, topRows_;
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
