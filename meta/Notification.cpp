/*
 * Shows and hides a badge's picture and plays its animations. Activate takes effect at once, while
 * Close2 only starts the closing animation and Update, called each frame, switches the badge off
 * and destroys it when that has ended. Without an engine, Activate shows the picture unanimated
 * and Close2 does nothing.
 */
#include "meta/Notification.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/SceneLoader.h"

namespace turfswap {

std::unique_ptr<Component> Notification::Clone() const {
    auto copy = std::make_unique<Notification>(*this);
    // A close that was running on the source must not switch the copy off in its first frame.
    copy->closing_ = false;
    return copy;
}

Animator* Notification::Animation() const {
    return Owner().Get<Animator>();
}

void Notification::ShowPicture(bool shown) {
    if (!Owner().Children().empty()) Owner().Children().front()->activeSelf = shown;
}

bool Notification::Gone() const {
    return Owner().Destroyed();
}

void Notification::Activate() {
    // The controller activates shown badges again at every update; without this the spawn
    // animation would restart each time.
    if (on_) return;
    on_ = true;
    closing_ = false;
    if (Animator* animator = Animation(); animator && engine_) animator->SetTrigger(*engine_, kSpawn);
    ShowPicture(true);
}

void Notification::Disable() {
    on_ = false;
    closing_ = false;
    ShowPicture(false);
}

void Notification::Close2() {
    Animator* animator = Animation();
    // closing_ is set only when the trigger was accepted. Otherwise the badge stays on, as there
    // would be no closing animation for Update to wait for.
    if (!animator || !engine_ || !animator->SetTrigger(*engine_, kClose)) return;
    closing_ = true;
}

void Notification::Destroy() {
    // A badge placed in a screen stays, so Update can call this for both kinds.
    if (isStatic) return;
    Owner().activeSelf = false;
    // A badge made for the moment leaves its screen, so that none piles up under its node.
    if (engine_)
        if (Scene* scene = engine_->SceneOf(Owner())) scene->Destroy(Owner());
}

void Notification::Update(Engine& engine) {
    engine_ = &engine;
    if (!closing_) return;
    if (const Animator* animator = Animation()) {
        const auto it = animator->triggers.find(kClose);
        // Waits only while the animator is in the closing state and has not finished it. Any other
        // state, or no animator, counts as closed.
        if (it != animator->triggers.end() && animator->Current() == it->second && !animator->Finished())
            return;
    }
    // Closed: off, and a badge made for the moment goes.
    Disable();
    Destroy();
}

void ReadNotification(SceneLoader&, const JsonReader& r, SceneObject& o) {
    r.ExpectKeys({"path"});
    auto badge = std::make_unique<Notification>();
    // A template's badge takes its path from the code that copies it.
    if (!r.Has("path")) {
        o.Add(std::move(badge));
        return;
    }
    const JsonReader path = r.At("path");
    const nlohmann::json& value = path.Value();
    // The limit of three also keeps bounds[i] below inside its array.
    if (!value.is_array() || value.empty() || value.size() > 3)
        path.Fail("must be one to three numbers: the window, a sub-sector, an item");
    const int32_t bounds[] = {Notifications::sectorCount, Notifications::subSectorCount,
                              Notifications::subSector2Count};
    for (size_t i = 0; i < value.size(); ++i) {
        // The type is tested before the value is read, and the value is compared as 64 bits, so
        // that a huge number is not cut down into the allowed range.
        if (!value[i].is_number_integer() || value[i].get<int64_t>() < 0 ||
            value[i].get<int64_t>() >= bounds[i])
            path.At(i).Fail("must be a whole number from 0 to " + std::to_string(bounds[i] - 1));
        badge->placementPath.push_back(value[i].get<int32_t>());
    }
    o.Add(std::move(badge));
}

}  // namespace turfswap
