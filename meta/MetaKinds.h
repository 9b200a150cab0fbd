// The meta-game's component kinds, added to a registry by the game's kinds
// (the game's engine and the data check both read screens with them).
#pragma once

#include "platform/engine/Registration.h"

#include <vector>

namespace turfswap {

class ComponentRegistry;

// Adds the meta-game's kinds ("notification", the badges; "dropdownSorter", a drop-down
// whose list lies above the menus); they are known while the handles live.
std::vector<Registration> AddMetaKinds(ComponentRegistry& components);

}  // namespace turfswap
