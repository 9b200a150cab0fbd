/*
 * Turns the clip an animator plays, or a pose a screen asks for, into a hat placement. Each route
 * ends in Place, which passes characterType and wear to the store, so both must be set before a
 * pose is applied.
 */
#include "meta/CharacterClothUpdater.h"

#include "meta/CharacterStore.h"
#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"

namespace turfswap {

void CharacterClothUpdater::ApplyNormal() {
    Place(kNormal);
}
void CharacterClothUpdater::ApplyAggro() {
    Place(kAggressive);
}
void CharacterClothUpdater::ApplyWin() {
    // ApplyEndScreen may have placed the losing pose, which a win clip must not replace.
    if (!endScreenShown) Place(kWin);
}
void CharacterClothUpdater::ApplyLose() {
    Place(kLose);
}
void CharacterClothUpdater::ApplyEndScreen() {
    Place(matchWon ? kWin : kLose);
}

int32_t CharacterClothUpdater::PoseOfClip(std::string_view clip) {
    // The character clips the triggers "hit", "nudge", "punch", "attack", "win" and "lose" play.
    if (clip == CharacterStore::kIdleClip || clip == "CharacterHit" || clip == "CharacterNudge")
        return kNormal;
    if (clip == "CharacterPunch" || clip == "CharacterAttack") return kAggressive;
    if (clip == "CharacterWin") return kWin;
    if (clip == "CharacterLose") return kLose;
    return -1;
}

std::unique_ptr<Component> CharacterClothUpdater::Clone() const {
    // The copy starts with no followed clip, so its first Update with a playing clip places the
    // hat anew.
    auto copy = std::make_unique<CharacterClothUpdater>(*store_);
    copy->characterType = characterType;
    copy->wear = wear;
    copy->endScreenShown = endScreenShown;
    copy->matchWon = matchWon;
    return copy;
}

void CharacterClothUpdater::Update(Engine&) {
    const Animator* animator = Owner().Get<Animator>();
    // An unchanged clip returns here, so a pose asked for by name stays until the clip changes.
    if (!animator || animator->Current() == followed_) return;
    followed_ = animator->Current();
    const int32_t pose = PoseOfClip(followed_);
    if (pose == kWin)
        ApplyWin();
    else if (pose >= 0)
        Place(pose);
}

void CharacterClothUpdater::Place(int32_t pose) {
    pose_ = pose;
    store_->ApplyClothTransforms(pose, characterType, wear, Owner());
}

}  // namespace turfswap
