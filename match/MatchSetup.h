// The steps of a match set-up that the match layer carries out for the board
// (the board's BoardSetup): the match controller's set-up and start, the
// computer's search mode, strength and first move, the level's records and
// rule text, the saved-game check, and the board view's steps through the
// match view. The board calls them in the order of its set-up.
#pragma once

#include "match/MatchStart.h"
#include "rules/BoardOutlets.h"

namespace turfswap {

class BotPlayer;
class CampaignLevels;
class DebugLog;
class FrameScheduler;
class MatchCampaign;
class MatchRoom;
class MatchScreen;
class MatchTutorial;
class MatchView;
class MoveManager;
class SaveLoader;

class MatchSetup final : public BoardSetup {
public:
    MatchSetup(MoveManager& manager, MatchView& view, MatchScreen& screen, MatchRoom& room,
               CampaignLevels& levels, SaveLoader& saves, FrameScheduler& scheduler, DebugLog& log,
               BotPlayer* bot);

    // Plugs in the campaign whose level pop-up a level start hides (none: nothing to hide).
    void SetCampaign(MatchCampaign* campaign) { campaign_ = campaign; }

    void DelayGame(float seconds) override;
    void HideLevelPopup() override;
    void ResetGame() override;
    std::optional<LevelBoard> Level(int32_t adventure) override;
    void PreGameSetup(bool online) override;
    void SetBotSearch(bool shortCalc, int32_t calcDepth) override;
    std::optional<std::string> RoomName() override;
    void ClearRuleText() override;
    void HideRuleText() override;
    void SetUpLevel(int32_t adventure) override;
    void LoadUpGameVisuals() override;
    bool ResumeOrStartFresh(Grid& board, bool online) override;
    void SetUpVisualEvent() override;
    bool IsMaster() override;
    void FlipVisuals() override;
    void ResetBot() override;
    void StartTheGame() override;
    void LinkVisualsToCurrentState(bool isLast) override;
    void GameStarted() override;
    void SetSpawnAnims() override;
    void ActivateLateGame() override;
    void TutorialGameSet() override;
    float WaitTillHelp() override;
    void GetHelpersAfter(float seconds) override;
    void StartBotMove() override;
    // The scripted tutorial told when its board is set up; none: nobody is.
    void SetTutorial(MatchTutorial* tutorial) { tutorial_ = tutorial; }

private:
    MoveManager& manager_;
    MatchView& view_;
    MatchScreen& screen_;
    MatchRoom& room_;
    CampaignLevels& levels_;
    FrameScheduler& scheduler_;
    BotPlayer* bot_;
    MatchTutorial* tutorial_ = nullptr;
    MatchCampaign* campaign_ = nullptr;
    MatchStart start_;
};

}  // namespace turfswap
