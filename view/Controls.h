// The player's swipe. At the engine's fixed rate the input reads the primary
// pointer: a press on a block picks its cell, sliding lets the block follow
// a little towards a neighbour, and moving more than a third of a step along
// one axis asks the live board for the swap. Nothing counts unless it is the
// local player's move to make, the view shows that turn, the turn change is
// not being shown, no recorded state is playing and more than 0.4 s of a
// timed turn are left. A press held across a shown turn change never counts.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registration.h"
#include "rules/BoardTypes.h"

namespace turfswap {

class BlockManager;
class BlockVisual;
class VisualQueue;

class Controls : public Behaviour {
public:
    static Controls* instance;
    // A swipe is more than this share of a step along an axis.
    static constexpr float kSwipeShare = 0.33f;
    // Moves are refused in the last seconds of a timed turn.
    static constexpr float kLastSeconds = 0.4f;

    // Registers the input at the engine's fixed rate.
    Controls(Engine& engine, BlockManager& view, VisualQueue& queue);
    ~Controls() override;
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    Cell downGridPos{0, 0};            // cell under the press
    Cell upGridPos{0, 0};              // cell under the pointer when the swipe was recognised
    Vec2 downMousePos;                 // world position of the press
    Vec2 mousePos;                     // world position of the pointer this step
    Vec2 mouseDelta;                   // movement since the press, x negated in the mirrored view
    bool lockControls = false;         // a turn change is being shown
    int32_t mouseDownOnTurn = -1;      // the visual turn of the press; -1 after a turn change
    BlockVisual* downBlock = nullptr;  // the pressed block while its slide preview runs
    Vec2 downBlockPos;                 // its local position at the press

    // A turn change has been shown: the press in effect no longer counts.
    void VisualTurnChanged();

    void FixedUpdate(Engine& engine) override;
    void LateUpdate(Engine& engine) override;

private:
    // The pointer as a world point.
    Vec2 PointerWorld(Engine& engine) const;
    bool MayMove() const;
    // The pressed block, while the view still has it.
    BlockVisual* PressedBlock();
    void Preview(float dt, float& dragged);
    void Swipe(float dragged);

    Engine& engine_;
    BlockManager& view_;
    VisualQueue& queue_;
    // Press and release edges of frames that had no fixed step, for the next step.
    bool pendingDown_ = false;
    bool pendingUp_ = false;
    long edgesTaken_ = -1;  // the frame whose edges a step has read

    Registration behaviour_;
};

}  // namespace turfswap
