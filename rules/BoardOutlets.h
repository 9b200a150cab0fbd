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
#pragma once

#include <cstdint>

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

}  // namespace turfswap
