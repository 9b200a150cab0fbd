/*
 * Forwards each call from the board, bot and match interfaces to the view, the queue, the
 * controls, the engine's input or the sound control, and keeps no state of its own. It holds
 * references only, so the four objects given to the constructor must outlive it. Several setters
 * write a field of the view or the controls directly, and the matching getters read the field at
 * the moment of the call, so nothing is cached here. Range checks and fallbacks are left to the
 * object that takes the call.
 */
#include "view/ViewOutlets.h"

#include "platform/engine/Engine.h"
#include "view/BlockManager.h"
#include "view/Controls.h"
#include "view/SoundControl.h"
#include "view/VisualQueue.h"

namespace turfswap {

// ---- BoardView ----

void ViewOutlets::AddStateToQueue(const Grid& board, int32_t) {
    // Only the board reaches the queue; the second argument is dropped, so its value changes
    // nothing that gets recorded.
    queue_.AddStateToQueue(board);
}

bool ViewOutlets::QueueExists() {
    return queue_.queueExists();
}

void ViewOutlets::RemoveState(int32_t index) {
    queue_.RemoveState(index);
}

void ViewOutlets::Clear() {
    queue_.Clear();
}

void ViewOutlets::CleanBlocks() {
    view_.CleanBlocks();
}

void ViewOutlets::ClearFingers(bool tutorialOnly) {
    view_.ClearFingers(tutorialOnly);
}

void ViewOutlets::StartShowingTurnChange(bool fakeMove) {
    view_.StartShowingTurnChange(fakeMove);
}

void ViewOutlets::LinkVisualsToCurrentState(bool isLast) {
    view_.LinkVisualsToCurrentState(isLast);
}

void ViewOutlets::SetFirstVisState(bool first) {
    view_.isFirstVisState = first;
}

// ---- BotView ----

bool ViewOutlets::QueueExists() const {
    // Const twin of the overload above: the two signatures override separate virtuals, so both
    // must keep giving the same answer.
    return queue_.queueExists();
}

bool ViewOutlets::PointerHeld() const {
    return engine_.GetInput().PointerHeld();
}

void ViewOutlets::SpawnSoloFinger(const std::array<int32_t, 4>& move, bool helper) {
    view_.SpawnSoloFinger(move, helper);
}

void ViewOutlets::PlaySwipeSound() {
    SoundControl::Play(&SoundControl::swipe);
}

// ---- MatchView ----

void ViewOutlets::LoadUpGameVisuals() {
    view_.LoadUpGameVisuals();
}

void ViewOutlets::SetUpVisualEvent() {
    view_.SetUpVisualEvent();
}

void ViewOutlets::FlipVisuals() {
    view_.FlipVisuals();
}

void ViewOutlets::SetSpawnAnims() {
    view_.SetSpawnAnims();
}

TileCount ViewOutlets::GetTileCounts() {
    return view_.GetTileCounts();
}

std::array<float, 2> ViewOutlets::GetDominance() {
    return view_.GetDominance();
}

int32_t ViewOutlets::TileFlyers() const {
    return view_.tileFlyers;
}

int32_t ViewOutlets::OwnTileFlyers() const {
    return view_.ownTileFlyers;
}

int32_t ViewOutlets::EnemyTileFlyers() const {
    return view_.enemyTileFlyers;
}

std::array<float, 2> ViewOutlets::BoardExtent() const {
    return view_.boardExtent;
}

bool ViewOutlets::Flipped() const {
    return view_.flipped;
}

int32_t ViewOutlets::VisualTurn() const {
    return view_.visualTurn;
}

void ViewOutlets::SetVisualTurn(int32_t turn) {
    view_.visualTurn = turn;
}

void ViewOutlets::SetDidWonnered(bool won) {
    view_.didWonnered = won;
}

void ViewOutlets::UpdateTileVisuals(bool isLast) {
    view_.UpdateTileVisuals(isLast);
}

void ViewOutlets::ResetFlip() {
    view_.ResetFlip();
}

void ViewOutlets::CleanViewObjects() {
    view_.CleanViewObjects();
}

void ViewOutlets::ClearQueue() {
    // Empties the same queue as Clear(), so states recorded through the board's interface go too.
    queue_.Clear();
}

void ViewOutlets::LockControls(bool locked) {
    // The flag is assigned, not counted: after two calls with true, a single call with false
    // clears it.
    controls_.lockControls = locked;
}

void ViewOutlets::ControlsTurnChanged() {
    controls_.VisualTurnChanged();
}

}  // namespace turfswap
