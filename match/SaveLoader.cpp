/*
 * Moves the live match between the global board and generator and text slots in a key-value store.
 * Loading from a slot and loading from a given string end in the same private load, which hands
 * the win condition on only once the text is accepted. Failures it detects are logged and returned
 * as false.
 */
#include "match/SaveLoader.h"

#include "match/MatchValues.h"
#include "profile/Prefs.h"
#include "rules/Grid.h"
#include "rules/RandomGenerator.h"
#include "rules/SavedGameText.h"
#include "rules/SavedPosition.h"
#include "rules/Services.h"

#include <exception>

namespace turfswap {

SaveLoader::SaveLoader(KeyValueStore& store, MatchValues& match, DebugLog& log)
    : store_(store), match_(match), log_(log) {}

std::string SaveLoader::Key(int32_t index) {
    return Prefs::Key(Prefs::SavedGames, index);
}

bool SaveLoader::SaveGame(int32_t index) {
    // A match without a slot counts as saved, so a caller that holds on to its match after false
    // can let this one go.
    if (index < 0) return true;
    const Grid* grid = Grid::instance;
    const RandomGenerator* generator = RandomGenerator::instance;
    if (!grid || !grid->HasArrays() || !generator) {
        log_.LogError("Saving error... Didn't save");
        return false;
    }
    // An exception from building or storing the text becomes the same false as a failed write.
    try {
        store_.SetString(Key(index), SavedGameText::Build(*grid, match_.WinIntCond(), *generator));
    } catch (const std::exception& error) {
        log_.LogError(std::string("Saving error... Didn't save (") + error.what() + ")");
        return false;
    }
    if (store_.LastWriteFailed()) {
        // The store keeps it for this session only; the slot's last lasting save comes back at the next
        // start.
        log_.LogError("Saving error... Didn't save (the store could not keep it past this session)");
        return false;
    }
    return true;
}

bool SaveLoader::LoadGame(int32_t index) {
    const std::string key = Key(index);
    // Copied out first, since the slot is emptied before the text is parsed.
    const std::string text = store_.GetString(key);
    // A saved game is resumed only once.
    store_.SetString(key, "");
    if (!Load(text, "saved game " + std::to_string(index))) return false;
    log_.Log(std::to_string(index) + " loaded ");
    return true;
}

bool SaveLoader::LoadStringGame(std::string_view target) {
    if (!Load(target, "position")) return false;
    log_.Log(" loadedfromstring ");
    return true;
}

bool SaveLoader::HasSavedGame(int32_t index) {
    // An emptied slot has size 0 and one character is still no game; two are.
    return index >= 0 && store_.GetString(Key(index)).size() > kResumeAbove;
}

bool SaveLoader::IsResumable(int32_t index) {
    // Stricter than HasSavedGame: a text of 3 characters is resumed but not offered.
    return index >= 0 && store_.GetString(Key(index)).size() > kResumableShownAbove;
}

void SaveLoader::DeleteSavedGame(int32_t index) {
    if (index >= 0) store_.SetString(Key(index), "");
}

bool SaveLoader::Load(std::string_view text, std::string_view what) {
    Grid* grid = Grid::instance;
    RandomGenerator* generator = RandomGenerator::instance;
    if (!grid || !generator) {
        log_.LogError("Could not load the " + std::string(what) + ": no board");
        return false;
    }
    // Read into a local, so a refused text leaves the match's own value alone.
    int32_t winIntCond = match_.WinIntCond();
    if (const auto problem = SavedPosition::Load(text, *grid, winIntCond, *generator)) {
        log_.LogError("Could not load the " + std::string(what) + ": " + *problem + "; nothing was changed");
        // The damaged text itself, for a bug report.
        log_.Log(text);
        return false;
    }
    match_.SetWinIntCond(winIntCond);
    return true;
}

}  // namespace turfswap
