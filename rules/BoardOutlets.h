// The calls the live board makes outward, to the layers above the rules.
//
// The rules know nothing of the view, the match controller, the tutorial or
// the network. Whatever the live board (Grid::instance) has to tell them, or
// ask them, goes through the three small interfaces below. Higher layers
// implement them and plug them in with Grid::SetOutlets; until they do, the
// do-nothing defaults answer (idle view queue, no waiting online move, an
// offline match with no free computer moves, no tutorial running).
// Scratch boards, the computer's look-ahead copies, never call any of them.
//
//   BoardView      the board view and its state queue: snapshots for
//                  playback, finger markers, turn-change display
//   BoardMatch     the match controller, the network check of a move and
//                  the matchmaking values the set-up reads
//   BoardTutorial  the scripted tutorial's counters, tables and spawns
//   BoardSetup     the steps of a match set-up (Grid::GameSetup) that belong
//                  to the match, the computer, the view and the interface
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace turfswap {

class Grid;

// The board size matchmaking asks for until the match layer says otherwise.
inline constexpr int32_t kDefaultWantedGridSize = 9;

// The board view and its visual state queue.
class BoardView {
public:
    virtual ~BoardView() = default;
    // Queues a deep copy of the board's blocks and tiles for playback.
    virtual void AddStateToQueue(const Grid& board, int32_t skipper) { (void)board, (void)skipper; }
    // A recorded state is still being played.
    virtual bool QueueExists() { return false; }
    // Drops the queued state at index.
    virtual void RemoveState(int32_t index) { (void)index; }
    // Drops every queued state.
    virtual void Clear() {}
    // Removes leftover block visuals before a move.
    virtual void CleanBlocks() {}
    // Clears the swipe finger markers.
    virtual void ClearFingers(bool moveMade) { (void)moveMade; }
    // Starts showing the turn change once playback ends.
    virtual void StartShowingTurnChange(bool refused) { (void)refused; }
    // Re-links the block visuals to the board.
    virtual void LinkVisualsToCurrentState(bool rigged) { (void)rigged; }
    // The next queued state is the first of a move.
    virtual void SetFirstVisState(bool first) { (void)first; }
};

// The match controller, the network and the matchmaking values.
class BoardMatch {
public:
    virtual ~BoardMatch() = default;
    // A received online move waits for replay (further moves are refused meanwhile).
    virtual bool PlayingQueuedMove() { return false; }
    // The computer's remaining free moves.
    virtual int32_t FreeMovesOnBot() const { return 0; }
    virtual void SetFreeMovesOnBot(int32_t moves) { (void)moves; }
    // Win check after every live move.
    virtual void CheckWinners() {}
    // The match is online (a room or a filler match).
    virtual bool IsOnline() { return false; }
    // The match is a filler match against the computer.
    virtual bool InFillerGame() { return false; }
    // The room's turn manager says it is the local player's turn.
    virtual bool IsLocalTurnInRoom() { return false; }
    // Sends the local player's move to the room.
    virtual void SendMove(int32_t startX, int32_t startY, int32_t endX, int32_t endY) {
        (void)startX, (void)startY, (void)endX, (void)endY;
    }
    // An offline move has been made (the computer's free moves are used up).
    virtual void OfflineMoveMade() {}
    // Restarts the filler match's turn clock.
    virtual void ResetFillerGameTurnTimer() {}
    // The local player's number (offline the human is player 1).
    virtual int32_t OwnPlayerType() { return 1; }
    // Matchmaking: the board size wanted for matches outside the campaign.
    virtual int32_t WantedGridSize() { return kDefaultWantedGridSize; }
    // Matchmaking: the start layout of a filler match is mirrored.
    virtual bool SwapStarterInFiller() { return false; }
};

// The scripted tutorial.
class BoardTutorial {
public:
    virtual ~BoardTutorial() = default;
    // The tutorial's move counter.
    virtual int32_t MovesMade() { return 0; }
    // The tutorial's current stage.
    virtual int32_t Current() { return 0; }
    // A move was made on the tutorial board.
    virtual void MoveMade() {}
    // The scripted colour of the next refilled block, or -1 for a random one.
    virtual int32_t GetNextSpawn() { return -1; }
    // The tutorial board's start colour and tile at [x, y].
    virtual int32_t BlockColor(int32_t x, int32_t y) { return (void)x, (void)y, 1; }
    virtual int32_t TileColor(int32_t x, int32_t y) { return (void)x, (void)y, 0; }
};

// The board of an adventure level, as its record gives it.
struct LevelBoard {
    int32_t gridX = 0;          // columns
    int32_t gridY = 0;          // rows
    int32_t tileAdvantage = 0;  // the computer's head start in tiles
    int32_t ruleSet = -1;       // rule set number, -1 for none
};

// The steps of Grid::GameSetup that the layers above the rules carry out, in
// the order the set-up calls them. The defaults do nothing, so a board can be
// set up with no match, view or interface plugged in (tools and tests).
class BoardSetup {
public:
    virtual ~BoardSetup() = default;
    // Step 1: shows the screen transition and calls Grid::GameDelayedSetup on
    // the live board after `seconds` of unscaled time.
    virtual void DelayGame(float seconds) { (void)seconds; }
    // After the delayed set-up: hides the campaign's level pop-up.
    virtual void HideLevelPopup() {}
    // Step 3: an offline match starts while the last online one is still set: reset it.
    virtual void ResetGame() {}
    // Step 5: the board of adventure level `adventure`; nothing when there is no such level.
    virtual std::optional<LevelBoard> Level(int32_t adventure) {
        (void)adventure;
        return std::nullopt;
    }
    // Step 7: the match controller's set-up for a new match.
    virtual void PreGameSetup(bool online) { (void)online; }
    // Steps 8 and 9: the computer's search mode (quick search, look-ahead depth).
    virtual void SetBotSearch(bool shortCalc, int32_t calcDepth) { (void)shortCalc, (void)calcDepth; }
    // Step 9, online: the name of the room the client is in; nothing outside a room.
    virtual std::optional<std::string> RoomName() { return std::nullopt; }
    // Step 9, online: the in-game rule text is cleared (online and filler matches have none).
    virtual void ClearRuleText() {}
    // Step 9, tutorial: the rule text and its info button are hidden.
    virtual void HideRuleText() {}
    // Step 9, adventure: the computer's strength for the level and the level's rule text.
    virtual void SetUpLevel(int32_t adventure) { (void)adventure; }
    // Step 13: the board view is built for the new board.
    virtual void LoadUpGameVisuals() {}
    // Step 14: resumes the level's saved game or starts it afresh (rule set start,
    // the computer's free moves); true when a saved game was resumed. After a
    // resume the set-up itself works out whether grey tiles remain and, when
    // none does, calls ActivateLateGame.
    virtual bool ResumeOrStartFresh(Grid& board, bool online) { return (void)board, (void)online, false; }
    // Step 15: the view's per-frame event; the mirror for the second online player.
    virtual void SetUpVisualEvent() {}
    virtual bool IsMaster() { return true; }
    virtual void FlipVisuals() {}
    // Step 16, in order.
    virtual void ResetBot() {}
    virtual void StartTheGame() {}
    virtual void LinkVisualsToCurrentState(bool isLast) { (void)isLast; }
    virtual void GameStarted() {}
    virtual void SetSpawnAnims() {}
    virtual void ActivateLateGame() {}
    virtual void TutorialGameSet() {}
    // Step 17: hints for the local player after `seconds`, or the computer's first move.
    // WaitTillHelp is the tuning value of that wait (the player profile's waitTillHelp).
    virtual float WaitTillHelp() { return 0.0f; }
    virtual void GetHelpersAfter(float seconds) { (void)seconds; }
    virtual void StartBotMove() {}
};

}  // namespace turfswap
