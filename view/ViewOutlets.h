// The board view, its state queue and the input as the layers below reach
// them: the live board records states and asks about playback (BoardView),
// the computer shows its fingers and asks whether a touch is held (BotView),
// and the match controller and the in-match interface drive the view's
// set-up, turns and counters (MatchView). One small adapter over the three
// controllers; the wiring plugs it in as the board's view outlet, the
// computer's view and the match controller's view.
#pragma once

#include "match/MatchView.h"
#include "opponent/BotView.h"
#include "rules/BoardOutlets.h"

namespace turfswap {

class BlockManager;
class Controls;
class Engine;
class VisualQueue;

class ViewOutlets final : public BoardView, public BotView, public MatchView {
public:
    ViewOutlets(Engine& engine, BlockManager& view, VisualQueue& queue, Controls& controls)
        : engine_(engine), view_(view), queue_(queue), controls_(controls) {}

    // ---- BoardView ----
    void AddStateToQueue(const Grid& board, int32_t skipper) override;
    bool QueueExists() override;
    void RemoveState(int32_t index) override;
    void Clear() override;
    void CleanBlocks() override;
    void ClearFingers(bool tutorialOnly) override;
    void StartShowingTurnChange(bool fakeMove) override;
    void LinkVisualsToCurrentState(bool isLast) override;
    void SetFirstVisState(bool first) override;

    // ---- BotView ----
    bool QueueExists() const override;
    bool PointerHeld() const override;
    void SpawnSoloFinger(const std::array<int32_t, 4>& move, bool helper) override;
    void PlaySwipeSound() override;

    // ---- MatchView ----
    void LoadUpGameVisuals() override;
    void SetUpVisualEvent() override;
    void FlipVisuals() override;
    void SetSpawnAnims() override;
    TileCount GetTileCounts() override;
    std::array<float, 2> GetDominance() override;
    int32_t TileFlyers() const override;
    int32_t OwnTileFlyers() const override;
    int32_t EnemyTileFlyers() const override;
    bool Flipped() const override;
    std::array<float, 2> BoardExtent() const override;
    int32_t VisualTurn() const override;
    void SetVisualTurn(int32_t turn) override;
    void SetDidWonnered(bool won) override;
    void UpdateTileVisuals(bool isLast) override;
    void ResetFlip() override;
    void CleanViewObjects() override;
    void ClearQueue() override;
    void LockControls(bool locked) override;
    void ControlsTurnChanged() override;

private:
    Engine& engine_;
    BlockManager& view_;
    VisualQueue& queue_;
    Controls& controls_;
};

}  // namespace turfswap
