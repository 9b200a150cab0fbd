// The in-match interface as the match controller and the board view see it:
// names, the turn display, the notices and the hand-over to the result
// screen. UIManager implements it; tests use a fake, whose character
// reactions do nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace turfswap {

// A player's custom properties as matchmaking carries them ("elo", "visuals").
using PlayerProperties = std::map<std::string, std::string>;

class MatchScreen {
public:
    virtual ~MatchScreen() = default;
    // The names of player 1 (master) and player 2; the local player is shown on the left.
    // No properties offline.
    virtual void SetNames(const std::string& master, const std::string& slave,
                          const std::optional<PlayerProperties>& customs1,
                          const std::optional<PlayerProperties>& customs2) = 0;
    // The match screen opens (after the board is set up).
    virtual void GameStarted() = 0;
    // Refreshes the turn display.
    virtual void TurnChangeCompleted() = 0;
    // The board view starts showing a turn change: the turn text hides.
    virtual void TurnChanged() = 0;
    // The notice of the local player's turn is on screen (input waits while it is).
    virtual bool TurnNoticeShowing() const = 0;
    virtual void HideTurnNotice() = 0;
    // A short notice over the board ("No swap left: the turn passes").
    virtual void ShowNotice(const std::string& text) = 0;
    // The rules panel of an adventure level, or none (online and filler matches).
    virtual void ToggleRulesIngame(int32_t adventure) = 0;
    virtual void ClearRuleText() = 0;
    virtual void HideRuleText() = 0;
    // The end-turn time text is cleared on an offline win.
    virtual void ClearEndTurnTimeText() = 0;
    // No grey tile is left.
    virtual void ActivateLateGame() = 0;
    // Rule set 6: the opponent sleeps.
    virtual void SleepEffect() = 0;
    // A played-back step coloured grey tiles: the lightning of the colouring bar on the side
    // of the player who coloured them (type 1 the local player's, 2 the opponent's), its
    // bolt only when specials went off.
    virtual void AnimateLightning(int32_t type, bool specialsExploded) { (void)type, (void)specialsExploded; }
    // Opens the result screen, won or lost.
    virtual void LaunchWinCanvas(bool won) = 0;
    // The opponent's emote `type` above the character of slot 0 (left) or 1 (right), not sent on.
    virtual void ShowEmote(int32_t type, int32_t slot) { (void)type, (void)slot; }
    // Back to the menu state after a match.
    virtual void ResetSceneObjs() = 0;
    // The opponent's character stays away at the next match start (the tutorial's first boards).
    virtual void SkipEnemySpawn() {}
    // Character reactions of slot 0 (left) or 1 (right).
    virtual void CharacterWin(int32_t slot) { (void)slot; }
    virtual void CharacterLose(int32_t slot) { (void)slot; }
    virtual void CharacterHurt(bool slot) { (void)slot; }
    virtual void CharacterPunch(int32_t slot) { (void)slot; }
    virtual void CharacterAttack(int32_t slot) { (void)slot; }
    virtual void CharacterNudge(int32_t slot) { (void)slot; }
    // A flyer landed: on the colouring counter (a block or a grey tile), on the local
    // player's count, on the opponent's.
    virtual void BumpCounter() {}
    virtual void BumpOwnScore() {}
    virtual void BumpOtherScore() {}
    // The hand art of the opponent's character for its swipe finger; empty for the plain finger.
    virtual std::string OpponentHandSprite() const { return {}; }
};

}  // namespace turfswap
