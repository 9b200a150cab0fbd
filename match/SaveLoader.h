// The saved games of unfinished offline levels: one saved-game text per
// level in the player's store, under "savedgames" followed by the level's
// index. Leaving a level that is not over saves the live match; starting the
// level again resumes it once (the slot is emptied as it is read). The same
// loader starts rule set 3 levels from their prepared position. A damaged
// text is refused whole and logged; the live match stays as it was.
#pragma once

#include "rules/CustomRules.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace turfswap {

class DebugLog;
class KeyValueStore;
class MatchValues;

class SaveLoader final : public PositionLoader {
public:
    // A slot holding more than this many characters is resumed when its level starts.
    static constexpr size_t kResumeAbove = 1;
    // The campaign screens offer to continue a level whose slot holds more than this.
    static constexpr size_t kResumableShownAbove = 4;
    // The level index of matches that have no slot (online, filler, tutorial).
    static constexpr int32_t kNoLevel = -1;

    // Saves and loads the live board (Grid::instance) and generator (RandomGenerator::instance).
    SaveLoader(KeyValueStore& store, MatchValues& match, DebugLog& log);

    // The store key of the level's slot.
    static std::string Key(int32_t index);
    // Stores the live match in the level's slot; matches without a level are not saved. False, with
    // "Saving error" in the log, when the match could not be stored so that it lasts: the caller
    // then still holds the only whole copy of it.
    bool SaveGame(int32_t index);
    // Restores the live match from the level's slot and empties the slot; false (nothing
    // changed) when the slot's text is damaged.
    bool LoadGame(int32_t index);
    // Restores the live match from a saved-game text; false (nothing changed) when it is damaged.
    bool LoadStringGame(std::string_view target) override;
    // The level's slot holds a game to resume at its start.
    bool HasSavedGame(int32_t index);
    // The campaign screens offer to continue the level.
    bool IsResumable(int32_t index);
    // Empties the level's slot (deleting the save from the level's popup).
    void DeleteSavedGame(int32_t index);

private:
    // Loads the text into the live match; the problem is logged with what was being loaded.
    bool Load(std::string_view text, std::string_view what);

    KeyValueStore& store_;
    MatchValues& match_;
    DebugLog& log_;
};

}  // namespace turfswap
