// What the match reaches of the menus around it: clearing a badge of the
// menus and the navigation bar reading its stored window locks again. The
// menus' navigation answers it; until one is wired nothing is cleared or
// refreshed (the stored keys are written all the same).
#pragma once

#include <cstdint>

namespace turfswap {

class MatchMenus {
public:
    virtual ~MatchMenus() = default;
    // Clears a badge of the menus by its path (-1 for a part left out).
    virtual void RemoveBadge(int32_t sector, int32_t subSector, int32_t subSector2) = 0;
    // The navigation's slots read their stored locks again.
    virtual void RefreshLocks() = 0;
};

// No menus: nothing to clear or refresh.
class NoMenus final : public MatchMenus {
public:
    void RemoveBadge(int32_t, int32_t, int32_t) override {}
    void RefreshLocks() override {}
};

}  // namespace turfswap
