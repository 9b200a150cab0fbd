/*
 * Turns the primary pointer into swap requests on the board. LateUpdate stores press and release
 * edges of frames without a fixed step, and FixedUpdate consumes them with the current frame's, so
 * an edge counts once however frames and steps interleave. A press records its cell, world point,
 * block and visual turn; while it is held, Preview slides the block and Swipe asks Grid for the
 * move once the drag passes its reach. VisualTurnChanged voids the press.
 */
#include "view/Controls.h"

#include "match/MatchScreen.h"
#include "match/MoveManager.h"
#include "platform/engine/SceneObject.h"
#include "rules/Grid.h"
#include "view/BlockManager.h"
#include "view/BlockVisual.h"
#include "view/SoundControl.h"
#include "view/VisualQueue.h"

#include <algorithm>
#include <cmath>

namespace turfswap {

Controls* Controls::instance = nullptr;

namespace {
constexpr float kPreviewStart = 0.04f;   // the pressed block follows a slide longer than this
constexpr float kPreviewShare = 0.333f;  // towards a third of a step
constexpr float kPreviewSpeed = 25.5f;   // at this factor per second
constexpr float kEdgeMargin = 0.1f;      // it does not move towards an edge it stands at
constexpr float kMillisecondsPerSecond = 1000;
}  // namespace

Controls::Controls(Engine& engine, BlockManager& view, VisualQueue& queue)
    : engine_(engine), view_(view), queue_(queue) {
    // The first input made holds the shared pointer, and only that one clears it when destroyed.
    if (!instance) instance = this;
    behaviour_ = engine.AddBehaviour(*this);
}

Controls::~Controls() {
    if (instance == this) instance = nullptr;
}

void Controls::VisualTurnChanged() {
    // The held press now fails FixedUpdate's comparison with the view's turn until a new press
    // records one.
    mouseDownOnTurn = -1;
    downMousePos = {0, 0};
}

Vec2 Controls::PointerWorld(Engine& engine) const {
    return engine.GetCamera().PixelToWorld(engine.GetInput().PointerPosition());
}

bool Controls::MayMove() const {
    const MoveManager* match = MoveManager::instance;
    const Grid* board = Grid::instance;
    if (!match || !board) return false;
    return match->OwnPlayerType() == board->turn && view_.visualTurn == board->turn && !lockControls;
}

// downBlock may outlive its block, so it is only compared with the view's list here and used once
// found there; otherwise it is forgotten.
BlockVisual* Controls::PressedBlock() {
    if (!downBlock) return nullptr;
    for (auto& visual : view_.blockVisuals)
        if (visual.get() == downBlock) return downBlock;
    downBlock = nullptr;
    return nullptr;
}

void Controls::LateUpdate(Engine& engine) {
    // A frame without a fixed step hands its edges to the next step.
    if (edgesTaken_ == engine.Clock().FrameCount()) return;
    pendingDown_ = pendingDown_ || engine.GetInput().PointerDown();
    pendingUp_ = pendingUp_ || engine.GetInput().PointerUp();
}

void Controls::FixedUpdate(Engine& engine) {
    const Input& input = engine.GetInput();
    const long frame = engine.Clock().FrameCount();
    const bool fresh = edgesTaken_ != frame;
    const bool pressed = pendingDown_ || (fresh && input.PointerDown());
    const bool released = pendingUp_ || (fresh && input.PointerUp());
    edgesTaken_ = frame;
    // Cleared before the checks below can return: an edge that comes while no move is allowed is
    // dropped, not saved up for later.
    pendingDown_ = pendingUp_ = false;

    const MoveManager* match = MoveManager::instance;
    if (!match || !match->gameStarted || match->gameOver) return;
    if (view_.screen && view_.screen->TurnNoticeShowing()) return;
    mousePos = PointerWorld(engine);
    if (!MayMove()) return;

    if (pressed) {
        downGridPos = Grid::GetGridCoordinates({mousePos.x, mousePos.y, 0}, false);
        downMousePos = mousePos;
        downBlock = view_.GetNearestBlock(mousePos);
        if (downBlock) downBlockPos = downBlock->Object().position;
        mouseDownOnTurn = view_.visualTurn;
    }
    if (released) {
        // A release without a swipe puts the block back; after a swipe downBlock is already null.
        if (BlockVisual* block = PressedBlock()) block->Object().position = downBlockPos;
        downBlock = nullptr;
    }
    // A remaining 400 ms gives 0.4 s and is refused, while 401 ms passes.
    const float secondsLeft = static_cast<float>(match->SecondsLeft()) / kMillisecondsPerSecond;
    if (!input.PointerHeld() || mouseDownOnTurn != view_.visualTurn || queue_.queueExists() ||
        secondsLeft < 0 || secondsLeft <= kLastSeconds)
        return;
    float dragged = 0;
    Preview(engine.Clock().UnscaledDeltaTime(), dragged);
    const float reach = kSwipeShare * Grid::viewLayout.gridStep;
    if (std::fabs(mousePos.x - downMousePos.x) > reach || std::fabs(mousePos.y - downMousePos.y) > reach)
        Swipe(dragged);
}

void Controls::Preview(float dt, float& dragged) {
    BlockVisual* block = PressedBlock();
    if (!block) return;
    SceneObject& object = block->Object();
    const Vec2 d = mousePos - downMousePos;
    if (d.Length() > kPreviewStart) {
        const float step = Grid::viewLayout.gridStep;
        const Vec2 first = BlockManager::CellPosition(0, 0, 0);
        const Vec2 last = BlockManager::CellPosition(static_cast<float>(Grid::width - 1),
                                                     static_cast<float>(Grid::heigth - 1), 0);
        Vec2 toward{0, 0};
        bool moves = false;
        // The longer axis decides, and a tie goes to the vertical. A block in the last column
        // stands at last.x, not below last.x - 0.1, so it does not slide right.
        if (std::fabs(d.x) > std::fabs(d.y)) {
            toward = {d.x > 0 ? 1.0f : -1.0f, 0};
            moves = d.x > 0 ? object.position.x < last.x - kEdgeMargin
                            : object.position.x > first.x + kEdgeMargin;
        } else {
            toward = {0, d.y > 0 ? 1.0f : -1.0f};
            moves = d.y > 0 ? object.position.y < last.y - kEdgeMargin
                            : object.position.y > first.y + kEdgeMargin;
        }
        // Each step covers part of the remaining way: 0.02 s gives 25.5 * 0.02 = 0.51 of it.
        if (moves)
            object.position =
                Lerp(object.position, downBlockPos + toward * (kPreviewShare * step), kPreviewSpeed * dt);
    }
    dragged = (downBlockPos - object.position).Length() / Grid::viewLayout.gridStep;
}

void Controls::Swipe(float dragged) {
    downBlock = nullptr;
    upGridPos = Grid::GetGridCoordinates({mousePos.x, mousePos.y, 0}, false);
    // The preview's offset, in steps, goes to the block nearest the pointer; a full slide of 0.333
    // is capped at 0.33.
    if (BlockVisual* nearest = view_.GetNearestBlock(mousePos))
        nearest->skipHalfAnim = std::clamp(dragged, 0.0f, kSwipeShare);
    mouseDelta = mousePos - downMousePos;
    // Columns run the other way in the mirrored view: a drag of +0.5 becomes -0.5 and asks for
    // column x - 1.
    if (view_.flipped) mouseDelta.x = -mouseDelta.x;
    const int32_t x = downGridPos[0];
    const int32_t y = downGridPos[1];
    Grid* board = Grid::instance;
    if (std::fabs(mouseDelta.x) > std::fabs(mouseDelta.y)) {
        board->MakeMove(x, y, mouseDelta.x > 0 ? x + 1 : x - 1, y);
    } else if (std::fabs(mouseDelta.x) < std::fabs(mouseDelta.y)) {
        board->MakeMove(x, y, x, mouseDelta.y > 0 ? y + 1 : y - 1);
    }
    SoundControl::Play(&SoundControl::fastSwipe);
}

}  // namespace turfswap
