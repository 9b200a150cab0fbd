/*
 * Finds the badges placed in a loaded screen and makes new ones from the template. Gather hands
 * its finds to the controller, while MakeBadge leaves the path and the keeping to its caller.
 */
#include "meta/NotificationBadges.h"

#include "meta/Notification.h"
#include "platform/engine/Engine.h"

namespace turfswap {

namespace {
void Collect(SceneObject& object, std::vector<Notification*>& found) {
    // A destroyed object is skipped with everything below it. Inactive objects are searched too,
    // so badges on hidden panels are found.
    if (object.Destroyed()) return;
    if (auto* badge = object.Get<Notification>()) found.push_back(badge);
    for (const auto& child : object.Children()) Collect(*child, found);
}
}  // namespace

int32_t NotificationBadges::Gather(SceneObject& root, Notifications& notifications) {
    std::vector<Notification*> found;
    Collect(root, found);
    int32_t kept = 0;
    for (Notification* badge : found) {
        if (badge->placementPath.empty()) {
            engine_.LogError("Notifications: the badge \"" + badge->Owner().Path() +
                             "\" has no path; never shown");
            continue;
        }
        // Both settings come before Keep, which may activate the badge at once and needs the
        // engine to animate it.
        badge->SetEngine(engine_);
        badge->isStatic = true;
        notifications.Keep(*badge);
        ++kept;
    }
    return kept;
}

Badge* NotificationBadges::MakeBadge(SceneObject& parent) {
    Scene* scene = engine_.SceneOf(parent);
    SceneObject* copy = scene ? scene->Instantiate(kTemplate, parent) : nullptr;
    if (!copy) return nullptr;
    auto* badge = copy->Get<Notification>();
    if (!badge) {
        // A template without the component yields no badge, so its copy is removed instead of
        // staying on the node.
        scene->Destroy(*copy);
        return nullptr;
    }
    badge->SetEngine(engine_);
    return badge;
}

}  // namespace turfswap
