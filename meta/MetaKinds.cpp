/*
 * Adds the badge and drop-down kinds to the given registry, each with its read function, and hands
 * both registrations to the caller.
 */
#include "meta/MetaKinds.h"

#include "meta/DropdownSorter.h"
#include "meta/Notification.h"
#include "platform/engine/ComponentRegistry.h"

namespace turfswap {

std::vector<Registration> AddMetaKinds(ComponentRegistry& components) {
    std::vector<Registration> kinds;
    kinds.push_back(components.Add(Notification::kKind, ReadNotification));
    kinds.push_back(components.Add(DropdownSorter::kKind, ReadDropdownSorter));
    return kinds;
}

}  // namespace turfswap
