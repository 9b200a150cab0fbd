/*
 * Links the turn-change clip's events to the match controller: the start event schedules a call in
 * unscaled time that ends in MoveManager, the continue event sets the clip's speed back to 1.
 */
#include "match/TurnVisualHelper.h"

#include "match/MoveManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"

namespace turfswap {

TurnVisualHelper* TurnVisualHelper::instance = nullptr;

namespace {
const std::string kCallName = "TurnVisualHelper.VisualTurnCanBeChanged";
}  // namespace

TurnVisualHelper::TurnVisualHelper(Engine& engine, Animator* turnAnim)
    : engine_(engine), turnAnim_(turnAnim) {
    operations_.push_back(engine.AddOperation("TurnVisualHelper.StartAnim", [this] { StartAnim(); }));
    operations_.push_back(engine.AddOperation("TurnVisualHelper.ContinueAnim", [this] { ContinueAnim(); }));
    // Speed 0 freezes the clip only if it could be played.
    if (turnAnim_ && turnAnim_->Play(engine, kTurnClip)) turnAnim_->speed = 0;
    if (!instance) instance = this;
}

TurnVisualHelper::~TurnVisualHelper() {
    if (instance == this) instance = nullptr;
}

// Two starts within 2.7 seconds leave two calls waiting, so the list is cleared only when none is.
void TurnVisualHelper::StartAnim() {
    // With none still waiting, the handles of the calls that have run are let go.
    if (!engine_.GetScheduler().IsInvoking(kCallName)) calls_.clear();
    calls_.push_back(
        engine_.InvokeUnscaled(kCallName, kTurnChangeSeconds, [this] { VisualTurnCanBeChanged(); }));
}

void TurnVisualHelper::ContinueAnim() {
    if (turnAnim_) turnAnim_->speed = 1;
}

void TurnVisualHelper::VisualTurnCanBeChanged() {
    if (MoveManager::instance) MoveManager::instance->VisualTurnChanged();
}

}  // namespace turfswap
