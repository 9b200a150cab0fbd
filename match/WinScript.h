// The end screen of a match: the win or lose banner with its glow, crowns,
// sound and confetti, both players' tile counts, the coin reward, and for
// online and filler matches the local rating estimate, the trophy change and
// the rewards the home screen hands out later (stored as pending coins,
// progress points and trophies). "Play again" starts the same level again
// offline and goes back to the menu state after an online match.
//
// The stored effects of a match end (the rating, the town progress, the
// pending rewards) happen once per match: opening the end screen again before
// the next match starts repeats what it showed and stores nothing. A conceded
// online match (skipRewards) still counts as a loss for the rating but stores
// no reward. Offline the coin amount is only shown: the campaign pays its own
// coins for a level's first win.
//
// The in-match interface opens it (UIManager::LaunchWinCanvas); everything
// shown is bound once from the "match" screen and every text comes from the
// text table.
#pragma once

#include "match/MatchCharacters.h"
#include "match/MatchSounds.h"
#include "match/OnlineProgression.h"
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
class Engine;
class KeyValueStore;
class MatchCampaign;
class MatchView;
class ParticleEmitter;
class SceneObject;
class SpriteRenderer;
class TextLabel;

// What the end screen reaches besides the engine, handed in by the scene.
struct WinScriptServices {
    MatchView& view;                           // the board view: counts, its objects, the queue
    KeyValueStore& store;                      // rating, level wins, pending online rewards
    OnlineProgression* progression = nullptr;  // none until the towns exist: no trophy change
    MatchCharacters* characters = nullptr;     // dresses the own character; none leaves it undressed
    MatchCampaign* campaign = nullptr;  // the map's coins per win and the way back to it; none: winReward
    MatchSounds* sounds = nullptr;      // the win and the lose sound; none: silent
};

class WinScript final : public Behaviour {
public:
    static WinScript* instance;

    // Rating points at stake in one match.
    static constexpr int32_t kEloFactor = 32;
    // The glow behind the banner turns this many degrees per second.
    static constexpr float kGlowDegreesPerSecond = 30;
    // Online rewards stored for the home screen.
    static constexpr int32_t kWinTrophies = 2;
    static constexpr int32_t kWinProgress = 3;
    static constexpr int32_t kLoseProgress = 1;
    // Confetti pieces per emitter on a win, and the few that fall on a loss.
    static constexpr int kWinConfetti = 70;
    static constexpr int kLoseConfetti = 18;
    // The trophy change's colour on a win and on a loss.
    static constexpr Color kGainColor{1, 1, 1, 1};
    static constexpr Color kLossColor{1, 0.27f, 0.18f, 1};
    // The banner is this much shorter when the online row is hidden.
    static constexpr float kOfflineBannerCut = 64;
    // The end screen's clip.
    static constexpr const char* kEndClip = "endAnim";
    // The hat poses of the own character after a win and after a loss.
    static constexpr int32_t kWinPose = 2;
    static constexpr int32_t kLosePose = 3;

    // Registers the operations and binds the "match" screen, which must be loaded.
    WinScript(Engine& engine, WinScriptServices services);
    ~WinScript() override;
    WinScript(const WinScript&) = delete;
    WinScript& operator=(const WinScript&) = delete;

    // The screen, the objects bound in it and the operations registered.
    static const ScreenBindings<WinScript>& Declaration();
    // The text keys the end screen shows from code.
    static const std::vector<std::string>& TextKeys();

    // The chance that a player rated playerOneRating beats one rated playerTwoRating.
    static double ExpectationToWin(int32_t playerOneRating, int32_t playerTwoRating);
    // The rating change of the first player: (1 on a win, 0 on a loss, minus the expectation)
    // x kEloFactor, cut towards zero.
    static int32_t EloDelta(int32_t ownRating, int32_t otherRating, bool won);

    // Fills the end screen for a won or lost match and starts its animation.
    void SetUpWinScreen(bool won);
    // The end screen's clip back at its start, standing still.
    void ResetWinCanvas();
    void ContinueAnim();
    void PauseAnim();
    void StopAnim();
    // The local player's character steps in (the clip's event) dressed, in the pose of the
    // result, and goes at a reset.
    void SpawnCharacter();
    void HideCharacter();
    void ActivateCrowns(bool onoff);

    void Update(Engine& engine) override;
    void Tick(float unscaledDt);

    // ---- the screen's objects (bound by Declaration) ----
    SceneObject* winCanvas = nullptr;
    Animator* endAnim = nullptr;
    SceneObject* glow = nullptr;
    SceneObject* banner = nullptr;
    SpriteRenderer* winTextImage = nullptr;
    TextLabel* title = nullptr;
    std::vector<SceneObject*> crowns;
    TextLabel* ownName = nullptr;
    TextLabel* otherName = nullptr;
    TextLabel* ownCount = nullptr;
    TextLabel* otherCount = nullptr;
    SceneObject* coinGroup = nullptr;
    TextLabel* coinDeltaText = nullptr;
    SceneObject* onlineGroup = nullptr;
    SceneObject* trophyRow = nullptr;
    TextLabel* eloDeltaText = nullptr;
    SceneObject* rankRow = nullptr;
    SceneObject* rankTrophy = nullptr;
    TextLabel* rankText = nullptr;
    SceneObject* progressRow = nullptr;
    TextLabel* onlineProgText = nullptr;
    TextLabel* playAgainLabel = nullptr;
    std::array<ParticleEmitter*, 3> confetti{};
    SceneObject* character = nullptr;  // the local player's character

    std::string winSprite = "end_banner_win.svg";
    std::string loseSprite = "end_banner_lose.svg";
    int32_t winReward = 100;  // coins per recorded win of a level, shown on an offline win

    bool didWin = false;       // the last end screen was a win
    bool skipRewards = false;  // the next online loss stores no reward (a concede)
    bool testWin = false;      // opens a won end screen at the next frame

private:
    // The operation by the name in Declaration().
    void PlayAgain();

    void SetUpOnline(bool won);
    void SetUpOffline(bool won);
    void ShowBanner(bool won);
    void StartConfetti(bool won);
    std::string Text(const std::string& key) const;

    // Bound one by one, gathered in crowns and confetti.
    SceneObject* crown_ = nullptr;
    ParticleEmitter* confettiGold_ = nullptr;
    ParticleEmitter* confettiPink_ = nullptr;
    ParticleEmitter* confettiBlue_ = nullptr;

    Engine& engine_;
    WinScriptServices s_;
    // The stored effects of the current match are done; cleared while a match runs.
    bool settled_ = false;
    float bannerHeight_ = 0;  // the banner's height with the online row
    // What the settled match showed, shown again when the screen opens again.
    std::string eloShown_, rankShown_, coinsShown_, progressShown_;

    // Last, so they are released first.
    std::vector<Registration> operations_;
    Registration behaviour_;
};

}  // namespace turfswap
