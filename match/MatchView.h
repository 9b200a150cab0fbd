// The board view and its input as the match controller and the in-match
// interface see them. The view layer (BlockManager, Controls, VisualQueue)
// implements it; the match layer's tests use a fake. The view itself calls
// the match controller directly: it sits above it.
#pragma once

#include "rules/BoardTypes.h"

#include <array>
#include <cstdint>

namespace turfswap {

class MatchView {
public:
    virtual ~MatchView() = default;
    // ---- the board view (BlockManager) ----
    // The match set-up's steps of the view, in the order the set-up calls them: build the
    // view for the new board, its per-frame event, the mirror for the second online
    // player, the visuals pointed at the board, the opening pop-in.
    virtual void LoadUpGameVisuals() = 0;
    virtual void SetUpVisualEvent() = 0;
    virtual void FlipVisuals() = 0;
    virtual void LinkVisualsToCurrentState(bool isLast) = 0;
    virtual void SetSpawnAnims() = 0;
    // The visible counts [player 1, player 2, grey]: the played-back state while
    // a playback runs, else the live board.
    virtual TileCount GetTileCounts() = 0;
    // Each player's visible share of all tiles.
    virtual std::array<float, 2> GetDominance() = 0;
    // The world height of the board's bottom and top edges, as built.
    virtual std::array<float, 2> BoardExtent() const { return {-2.8f, 1.5f}; }
    // Flyers still in the air carrying a grey tile, one of the local player's, one of the opponent's.
    virtual int32_t TileFlyers() const = 0;
    virtual int32_t OwnTileFlyers() const = 0;
    virtual int32_t EnemyTileFlyers() const = 0;
    // The view is mirrored for the second online player.
    virtual bool Flipped() const = 0;
    // The player whose turn the view shows.
    virtual int32_t VisualTurn() const = 0;
    virtual void SetVisualTurn(int32_t turn) = 0;
    // The local player won (read when the playback of the last move ends).
    virtual void SetDidWonnered(bool won) = 0;
    // Shows the turn change once playback ends (fakeMove: a swap that changes no turn).
    virtual void StartShowingTurnChange(bool fakeMove) = 0;
    // Points the tiles at the current state (isLast: ease towards it).
    virtual void UpdateTileVisuals(bool isLast) = 0;
    // Removes the finger markers (tutorialOnly: just the hint fingers).
    virtual void ClearFingers(bool tutorialOnly) = 0;
    // Undoes the mirror and removes every block, tile and finger of the view.
    virtual void ResetFlip() = 0;
    virtual void CleanViewObjects() = 0;
    // ---- the visual state queue ----
    virtual bool QueueExists() const = 0;
    virtual void ClearQueue() = 0;
    // ---- the touch input (Controls) ----
    // Locks the input while a turn change is shown.
    virtual void LockControls(bool locked) = 0;
    // A turn change has been shown: a press held across it never counts.
    virtual void ControlsTurnChanged() = 0;
};

}  // namespace turfswap
