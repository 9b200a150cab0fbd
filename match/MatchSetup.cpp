#include "match/MatchSetup.h"

#include "match/CampaignLevels.h"
#include "match/MatchCampaign.h"
#include "match/MatchRoom.h"
#include "match/MatchScreen.h"
#include "match/MatchTutorial.h"
#include "match/MatchView.h"
#include "match/MoveManager.h"
#include "opponent/BotPlayer.h"
#include "opponent/FrameScheduler.h"
#include "profile/Prefs.h"
#include "rules/Grid.h"

namespace turfswap {

MatchSetup::MatchSetup(MoveManager& manager, MatchView& view, MatchScreen& screen, MatchRoom& room,
                       CampaignLevels& levels, SaveLoader& saves, FrameScheduler& scheduler, DebugLog& log,
                       BotPlayer* bot)
    : manager_(manager),
      view_(view),
      screen_(screen),
      room_(room),
      levels_(levels),
      scheduler_(scheduler),
      bot_(bot),
      start_(saves, manager, levels, log) {}

void MatchSetup::HideLevelPopup() {
    if (campaign_) campaign_->LevelStarted();
}

void MatchSetup::DelayGame(float seconds) {
    // Delayed calls are never cancelled: the set-up checks the board it finds.
    scheduler_.CallAfter("GameDelayedSetup", seconds, [] {
        if (Grid::instance) Grid::instance->GameDelayedSetup();
    });
}

void MatchSetup::ResetGame() {
    manager_.ResetGame();
}

std::optional<LevelBoard> MatchSetup::Level(int32_t adventure) {
    return levels_.Board(adventure);
}

void MatchSetup::PreGameSetup(bool online) {
    manager_.PreGameSetup(online);
}

void MatchSetup::SetBotSearch(bool shortCalc, int32_t calcDepth) {
    if (!bot_) return;
    bot_->shortCalc = shortCalc;
    bot_->calcDepth = calcDepth;
}

std::optional<std::string> MatchSetup::RoomName() {
    return room_.InRoom() ? room_.RoomName() : std::nullopt;
}

void MatchSetup::ClearRuleText() {
    screen_.ClearRuleText();
}

void MatchSetup::HideRuleText() {
    screen_.HideRuleText();
}

void MatchSetup::SetUpLevel(int32_t adventure) {
    if (bot_) bot_->SetAdventureDifficulty(adventure);
    screen_.ToggleRulesIngame(adventure);
}

void MatchSetup::LoadUpGameVisuals() {
    view_.LoadUpGameVisuals();
}

bool MatchSetup::ResumeOrStartFresh(Grid& board, bool online) {
    return start_.ResumeOrStartFresh(board, online);
}

void MatchSetup::SetUpVisualEvent() {
    view_.SetUpVisualEvent();
}

bool MatchSetup::IsMaster() {
    // The view flips for player 2, whoever holds the master role by then.
    return manager_.OwnPlayerType() == 1;
}

void MatchSetup::FlipVisuals() {
    view_.FlipVisuals();
}

void MatchSetup::ResetBot() {
    if (bot_) bot_->Reset();
}

void MatchSetup::StartTheGame() {
    manager_.StartTheGame();
}

void MatchSetup::LinkVisualsToCurrentState(bool isLast) {
    view_.LinkVisualsToCurrentState(isLast);
}

void MatchSetup::GameStarted() {
    screen_.GameStarted();
    // A match the computer plays on both sides starts with its own move whenever the local
    // side opens it (the board asks for hints only on the first levels, and for nothing later).
    const Grid* board = Grid::instance;
    if (manager_.autoplay && bot_ && board && !board->tutorial && manager_.FreeMovesOnBot() <= 0 &&
        board->turn == manager_.OwnPlayerType())
        bot_->StartGettingAsyncMoves(true);
}

void MatchSetup::SetSpawnAnims() {
    view_.SetSpawnAnims();
}

void MatchSetup::ActivateLateGame() {
    screen_.ActivateLateGame();
}

void MatchSetup::TutorialGameSet() {
    if (tutorial_) tutorial_->GameSet();
}

float MatchSetup::WaitTillHelp() {
    return Prefs::waitTillHelp;
}

void MatchSetup::GetHelpersAfter(float seconds) {
    if (!bot_) return;
    // A match the computer plays on both sides has no hints: its first move is already asked for.
    if (!manager_.autoplay) bot_->GetHelpersAfter(seconds);
}

void MatchSetup::StartBotMove() {
    if (bot_) bot_->StartGettingAsyncMoves(true);
}

}  // namespace turfswap
