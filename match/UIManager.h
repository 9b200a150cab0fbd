// The in-match interface of the game scene: the two players' names and
// ratings (the local player always on the left), the tile counters with the
// turn lights, the dominance bars racing towards the win target, the
// board-colouring bar with the grey tiles left, the turn notice with the tiles
// still needed, the online turn timer, the darkening of the board while the
// opponent moves, the tint of the board once every tile is taken, the rules
// panel of a campaign level, short notices over the board, and the opening
// of the end screen (WinScript fills it).
//
// It reads the match from MoveManager::instance and the board view through
// MatchView; everything it shows is bound once from the "match" screen
// (Declaration()) and every text comes from the text table. The characters
// and their emotes have no art yet: their calls do nothing.
#pragma once

#include "match/MatchScreen.h"
#include "platform/core/Color.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class Animator;
class CampaignLevels;
class Engine;
class KeyValueStore;
class MatchView;
class SceneObject;
class Slider;
class SpriteRenderer;
class TextLabel;

// What the interface reaches besides the engine, handed in by the wiring root.
struct UIManagerServices {
    MatchView& view;         // visible counts, shares, flyers, flip, visible turn
    CampaignLevels& levels;  // level names, rule texts
    KeyValueStore& store;    // the levels' recorded wins
};

class UIManager final : public MatchScreen, public Behaviour {
public:
    static UIManager* instance;

    // How long a notice over the board stays before it fades, and its fade.
    static constexpr float kNoticeSeconds = 1.5f;
    static constexpr float kNoticeFadeSeconds = 0.35f;
    // How long the notice of the local player's turn stays.
    static constexpr float kTurnNoticeSeconds = 0.9f;
    // Notices pop in from this scale, easing to full size.
    static constexpr float kPopScale = 0.8f;
    static constexpr float kPopRate = 14.0f;
    // The darkening of the board while the opponent is on turn.
    static constexpr float kTurnFadeAlpha = 0.25f;
    static constexpr float kTurnFadeRate = 6.0f;
    static constexpr float kSliderRate = 7.0f;
    // Bumps when a flying tile lands, and how fast they ease back.
    static constexpr float kGroupBump = 1.2f;
    static constexpr float kCounterBump = 2.1f;
    static constexpr float kGroupEaseRate = 6.5f;
    static constexpr float kCounterEaseRate = 3.4f;

    // Registers the operations and binds the "match" screen, which must be loaded.
    UIManager(Engine& engine, UIManagerServices services);
    ~UIManager() override;
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // The screen, the objects bound in it and the operations registered.
    static const ScreenBindings<UIManager>& Declaration();
    // The text keys the interface shows from code.
    static const std::vector<std::string>& TextKeys();

    // ---- MatchScreen ----
    void SetNames(const std::string& master, const std::string& slave,
                  const std::optional<PlayerProperties>& customs1,
                  const std::optional<PlayerProperties>& customs2) override;
    void GameStarted() override;
    void TurnChangeCompleted() override;
    void TurnChanged() override;
    bool TurnNoticeShowing() const override;
    void HideTurnNotice() override;
    void ShowNotice(const std::string& text) override;
    void ToggleRulesIngame(int32_t adventure) override;
    void ClearRuleText() override;
    void HideRuleText() override;
    void ClearEndTurnTimeText() override;
    void ActivateLateGame() override {}
    void SleepEffect() override {}
    void LaunchWinCanvas(bool won) override;
    void ResetSceneObjs() override;

    // The rule header and the rule lines of a campaign level.
    std::array<std::string, 2> GetRuleText(int32_t adventure) const;
    // A flying tile has landed: the colouring group, the left or the right counter bumps.
    void BumpCounter();
    void BumpOwnScore();
    void BumpOtherScore();

    // The per-frame work.
    void Update(Engine& engine) override;
    void Tick(float unscaledDt);

    // ---- the screen's objects (bound by Declaration) ----
    SceneObject* matchScreen = nullptr;  // everything of the match above and below the board
    TextLabel* leftName = nullptr;
    TextLabel* rightName = nullptr;
    SceneObject* leftRankGroup = nullptr;
    SceneObject* rightRankGroup = nullptr;
    TextLabel* leftRank = nullptr;
    TextLabel* rightRank = nullptr;
    SpriteRenderer* leftBadge = nullptr;
    SpriteRenderer* rightBadge = nullptr;
    TextLabel* leftCountText = nullptr;
    TextLabel* rightCountText = nullptr;
    Animator* ownTurnLight = nullptr;
    Animator* otherTurnLight = nullptr;
    std::array<Slider*, 2> domSliders{};
    std::array<SpriteRenderer*, 2> domFills{};
    TextLabel* lateGameCounter = nullptr;
    SceneObject* earlyGameCounterObj = nullptr;
    Slider* tessaroSlider = nullptr;
    TextLabel* tessaroCountText = nullptr;
    SceneObject* turnChangeNotification = nullptr;
    TextLabel* winCounter = nullptr;
    SceneObject* timerGroup = nullptr;
    TextLabel* timerText = nullptr;
    TextLabel* menuButtonConcedeText = nullptr;
    SceneObject* infoButton = nullptr;
    SceneObject* inGameRuleText = nullptr;
    TextLabel* ruleTitle = nullptr;
    TextLabel* ruleBody = nullptr;
    SceneObject* notice = nullptr;
    TextLabel* noticeText = nullptr;
    SceneObject* boardWorld = nullptr;  // the world-space parent of the board's overlays
    SpriteRenderer* shade = nullptr;
    // Marks the bars and panels follow: the board's top and bottom edges and its middle.
    SceneObject* topEdge = nullptr;
    SceneObject* bottomEdge = nullptr;
    SceneObject* centreMark = nullptr;
    SceneObject* winCanvas = nullptr;  // the end screen, filled by WinScript
    SceneObject* turnFade = nullptr;   // made at the match start from the "TurnFade" template

    float startEmptyCount = 0;                   // grey tiles at the match start
    Color p1shadeColor{0.18f, 0.5f, 0.93f, 1};   // board tint while the local player leads
    Color p2shadeColor{0.95f, 0.35f, 0.29f, 1};  // and while the opponent leads

private:
    // The operations, by the names in Declaration().
    void Leave();
    void ShowRules();
    void HideRules();

    void UpdateCounters(float dt);
    void UpdateNotices(float dt);
    void EaseBumps(float dt);
    // Bright names, counter and bar for the side on turn, dimmed ones for the other.
    void LightSide(int32_t slot, bool active);
    void ShowLight(Animator& light, const char* trigger);
    void CloseLight(Animator& light);
    void DestroyTurnFade();
    std::string Text(const std::string& key) const;
    void ReadStyle();

    // The two dominance bars and their fills, gathered in domSliders and domFills.
    Slider* leftBar_ = nullptr;
    Slider* rightBar_ = nullptr;
    SpriteRenderer* leftFill_ = nullptr;
    SpriteRenderer* rightFill_ = nullptr;

    Engine& engine_;
    UIManagerServices s_;
    float noticeAge_ = 0;
    float turnNoticeAge_ = 0;
    bool ruleTextShown_ = false;
    // The look of the side on turn and of the other side, from the screen's values.
    Color activeText_{1, 1, 1, 1};
    Color idleText_{0.55f, 0.6f, 0.68f, 1};
    Color idleGrey_{0.27f, 0.32f, 0.42f, 1};
    float idleMix_ = 0.6f;
    std::array<Color, 2> badgeColors_{};
    std::array<Color, 2> fillColors_{};

    // Last, so they are released first.
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
