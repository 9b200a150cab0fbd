/*
 * Chooses between the save slot and a fresh start on the board it is handed. A load that fails
 * falls through to the fresh path, so the caller gets true when a save has really been taken over.
 */
#include "match/MatchStart.h"

#include "match/CampaignLevels.h"
#include "match/MatchValues.h"
#include "match/SaveLoader.h"
#include "rules/CustomRules.h"
#include "rules/Grid.h"
#include "rules/Services.h"

#include <string>

namespace turfswap {

MatchStart::MatchStart(SaveLoader& loader, MatchValues& match, CampaignLevels& levels, DebugLog& log)
    : loader_(loader), match_(match), levels_(levels), log_(log) {}

bool MatchStart::ResumeOrStartFresh(Grid& grid, bool online) {
    if (online) return false;
    const int32_t level = grid.adventureIndex;
    if (loader_.HasSavedGame(level)) {
        if (loader_.LoadGame(level)) {
            // Worked out again from the loaded tiles.
            grid.emptysExist = grid.HasEmptys();
            if (!grid.emptysExist) match_.ActivateLateGame();
            return true;
        }
        log_.LogError("Level " + std::to_string(level) + " starts afresh instead");
    }
    // The head start is granted on this path alone.
    CustomRules::CreatingOfflineGame(grid);
    if (!grid.tutorial) match_.SetBotAdvantage(levels_.BotAdvantage(level));
    return false;
}

}  // namespace turfswap
