// The in-match interface of the game scene: the two players' names and
// ratings (the local player always on the left), the tile counters with the
// turn lights, the dominance bars racing towards the win target, the
// board-colouring bar with the grey tiles left and the lightning at its head,
// the turn notice with the tiles still needed, the online turn timer, the
// darkening of the board while the opponent moves, the tint of the board once
// every tile is taken, the rules panel of a campaign level, short notices over
// the board, and the opening of the end screen (WinScript fills it).
//
// It reads the match from MoveManager::instance and the board view through
// MatchView; everything it shows is bound once from the "match" screen
// (Declaration()) and every text comes from the text table. Below the board
// stand the two players' characters, dressed through MatchCharacters, which
// react to the match and say the emotes the players send each other
// (EmoteBubbles); a computer that passes its turns snores over its head.
#pragma once

#include "match/EmoteBubbles.h"
#include "match/MatchCharacters.h"
#include "match/MatchScreen.h"
#include "match/MatchSounds.h"
#include "platform/core/Color.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenBindings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

class Animator;
class CampaignLevels;
class MatchCampaign;
class MatchTowns;
class Engine;
class KeyValueStore;
class MatchView;
class SceneObject;
class Slider;
class SpriteRenderer;
class TextLabel;

// What the interface reaches besides the engine, handed in by the wiring root.
struct UIManagerServices {
    MatchView& view;                        // visible counts, shares, flyers, flip, visible turn
    CampaignLevels& levels;                 // level names, rule texts
    KeyValueStore& store;                   // the levels' recorded wins, the emotes in the tray
    MatchCharacters* characters = nullptr;  // dresses the two slots; none leaves them undressed
    MatchCampaign* campaign = nullptr;      // the map's backgrounds, the way back to it; none: no backgrounds
    MatchTowns* towns = nullptr;            // an online match's backgrounds; none: no backgrounds
    MatchSounds* sounds = nullptr;          // the punch's sound, the match music; none: silent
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
    // When the characters step in after the match starts.
    static constexpr float kFirstCharacterDelay = 0.5f;
    static constexpr float kSecondCharacterDelay = 0.25f;
    // The sleeping opponent's snores start beside its head, on the side away from the
    // board's middle, and rise from there below the board.
    static constexpr float kSleepRise = 0.02f;
    static constexpr float kSleepSide = 0.42f;
    // The developer setting "tester" draws an emote type below this, on either slot.
    static constexpr int32_t kTesterEmotes = 10;
    static constexpr size_t kTraySlots = EmoteBubbles::kTraySlots;
    // The text a player without a nickname is shown by.
    static constexpr const char* kYouKey = "result.you";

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
    void SleepEffect() override;
    void AnimateLightning(int32_t type, bool specialsExploded) override;
    void LaunchWinCanvas(bool won) override;
    void ShowEmote(int32_t type, int32_t slot) override { SpawnEmote(type, slot, false); }
    void ResetSceneObjs() override;
    void SkipEnemySpawn() override { skipEnemySpawn = true; }
    void CharacterWin(int32_t slot) override;
    void CharacterLose(int32_t slot) override;
    void CharacterHurt(bool slot) override;
    void CharacterPunch(int32_t slot) override;
    void CharacterAttack(int32_t slot) override;
    void CharacterNudge(int32_t slot) override;
    std::string OpponentHandSprite() const override;

    // Shows character slot 0 or 1 (called by name after the match starts).
    void SpawnFirstCharacter();
    void SpawnSecondCharacter();
    // Shows an emote above the character of a slot; a sent one also goes to the opponent
    // of an online match. A sent emote is dropped when EmoteBubbles::kEmoteLimit are recent.
    void SpawnEmote(int32_t type, int32_t slot, bool send);

    // The rule header and the rule lines of a campaign level.
    std::array<std::string, 2> GetRuleText(int32_t adventure) const;
    // A flying tile has landed: the colouring group, the left or the right counter bumps.
    void BumpCounter() override;
    void BumpOwnScore() override;
    void BumpOtherScore() override;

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
    SceneObject* topUi = nullptr;      // the world-space parent of the emote bubbles
    SceneObject* emojiButton = nullptr;
    SceneObject* emoteTray = nullptr;
    std::array<SceneObject*, kTraySlots> emoteSlots{};
    std::array<SpriteRenderer*, kTraySlots> emoteIcons{};
    // The snores over the sleeping opponent (rule set 6), hidden until it first sleeps.
    SceneObject* sleepEffect = nullptr;
    // The bar lightning at the head of the colouring bar: the local player's side
    // (type 1) and the opponent's; the bolt of each shows only when specials went off.
    Animator* lightning1 = nullptr;
    Animator* lightning2 = nullptr;
    SceneObject* bolt1 = nullptr;
    SceneObject* bolt2 = nullptr;

    // The character objects of the slots: slot 0 is player 1's, so on a flipped view it is
    // the one on the right. The local player always stands on the left.
    std::array<SceneObject*, 2> characters{};
    std::array<int32_t, 2> characterTypes{0, 0};
    WearSet ownWear{-1, -1, -1, -1};
    WearSet enemyWear{-1, -1, -1, -1};
    bool skipEnemySpawn = false;  // the opponent's character stays hidden at the next start
    // Developer setting: shows a random emote over a random character at the next frame of a
    // match, not sent, and clears itself. The screen's "tester" value sets it at every start.
    bool tester = false;

    // The match backgrounds, back to front, and the set shown against the prison's warden.
    std::array<SpriteRenderer*, 2> backgrounds{};
    std::vector<std::string> prisonBgs;
    static constexpr int32_t kPrisonBot = 5;

    float startEmptyCount = 0;                   // grey tiles at the match start
    Color p1shadeColor{0.18f, 0.5f, 0.93f, 1};   // board tint while the local player leads
    Color p2shadeColor{0.95f, 0.35f, 0.29f, 1};  // and while the opponent leads

private:
    // The operations, by the names in Declaration().
    void Leave();
    void ShowRules();
    void HideRules();
    void ToggleEmotes();
    void PressEmote(size_t traySlot);
    void Emote0() { PressEmote(0); }
    void Emote1() { PressEmote(1); }
    void Emote2() { PressEmote(2); }
    void Emote3() { PressEmote(3); }
    void Emote4() { PressEmote(4); }

    // Dresses both slots for the match starting and has them step in; the opponent's
    // properties have dressed it already online.
    void DressCharacters(bool online);
    // Both characters off stage, their bubbles and snores gone.
    void HideCharacters();
    // Plays a reaction on a slot's character when it is on screen.
    void React(int32_t slot, const char* trigger);
    // Dresses the opponent from the "visuals" of its properties, character 0 unworn when unreadable.
    void DressEnemyFrom(const std::optional<PlayerProperties>& properties);
    // Slot 0 back on the left after a flipped view.
    void UnswapSlots();

    void UpdateCounters(float dt);
    void UpdateNotices(float dt);
    void EaseBumps(float dt);
    // The developer setting: the screen's "tester" value arms the flag at a match start; the
    // flag, once armed, shows its emote.
    void ArmTester();
    void TestEmote();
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
    float shadeMargin_ = 0;  // how much taller than the board the tint is, from the screen as loaded
    std::array<Color, 2> badgeColors_{};
    std::array<Color, 2> fillColors_{};
    // The character objects on the left and on the right, bound from the screen.
    SceneObject* leftCharacter_ = nullptr;
    SceneObject* rightCharacter_ = nullptr;
    SpriteRenderer* farBackground_ = nullptr;
    SpriteRenderer* nearBackground_ = nullptr;
    // Shows the backgrounds of a match: the campaign map's for a level, the prison's against its warden.
    void ShowBackgrounds(bool online, int32_t level);
    SpriteRenderer* emoteIcon0_ = nullptr;
    SpriteRenderer* emoteIcon1_ = nullptr;
    SpriteRenderer* emoteIcon2_ = nullptr;
    SpriteRenderer* emoteIcon3_ = nullptr;
    SpriteRenderer* emoteIcon4_ = nullptr;
    std::optional<EmoteBubbles> emotes_;  // the tray and the bubbles, made once the screen is bound

    // Last, so they are released first.
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
