// The badges of the screens as the badges' controller reaches them: the
// badges placed in a loaded screen, handed to the controller to be switched
// for good, and copies of a screen's badge template ("NotiTemplate", placed
// from the "Badge" prefab) made on a node for the moment.
#pragma once

#include "meta/Notifications.h"

namespace turfswap {

class Engine;
class SceneObject;

class NotificationBadges final : public NotificationScreen {
public:
    static constexpr const char* kTemplate = "NotiTemplate";

    explicit NotificationBadges(Engine& engine) : engine_(engine) {}

    // Hands every badge under an object (a loaded screen's root) to the controller; how many.
    int32_t Gather(SceneObject& root, Notifications& notifications);
    // ---- NotificationScreen ----
    Badge* MakeBadge(SceneObject& parent) override;

private:
    Engine& engine_;
};

}  // namespace turfswap
