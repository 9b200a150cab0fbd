// The saved-game step of the match set-up, after the fresh board and its
// start tiles are made: an offline level whose slot holds a saved game is
// resumed from it (without granting the computer's free moves again);
// otherwise, and also when the saved text turns out damaged, the level
// starts afresh: the rule set's start hook runs and, outside the tutorial,
// the computer gets its head start. Online matches never load a save.
#pragma once

#include <cstdint>

namespace turfswap {

class CampaignLevels;
class DebugLog;
class Grid;
class MatchValues;
class SaveLoader;

class MatchStart {
public:
    MatchStart(SaveLoader& loader, MatchValues& match, CampaignLevels& levels, DebugLog& log);

    // Resumes or starts afresh the match just set up on grid; true when a saved game was resumed.
    bool ResumeOrStartFresh(Grid& grid, bool online);

private:
    SaveLoader& loader_;
    MatchValues& match_;
    CampaignLevels& levels_;
    DebugLog& log_;
};

}  // namespace turfswap
