/*
 * Works out the player's place among the towns from the key-value store and leaves the arithmetic
 * to TownRules. Score and town are computed afresh on each call, so a changed rating or blocker
 * score shows at once. Only AddProgress writes to the store.
 */
#include "meta/TownLadder.h"

#include "meta/TownRules.h"
#include "profile/Prefs.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

TownLadder::TownLadder(KeyValueStore& store, DebugLog& log, TownData towns)
    : store_(store), log_(log), towns_(std::move(towns)) {}

int32_t TownLadder::Checked(std::string_view key, int32_t lo, int32_t hi, int32_t fallback) {
    const int32_t value = store_.GetInt(key);
    if (value >= lo && value <= hi) return value;
    // The value is part of the text, so a repeated read stays quiet while a different bad value
    // under the same key is logged.
    const std::string seen = std::string(key) + "=" + std::to_string(value);
    if (std::find(logged_.begin(), logged_.end(), seen) == logged_.end()) {
        logged_.push_back(seen);
        log_.LogError("Towns: the stored " + std::string(key) + " " + std::to_string(value) + " is outside " +
                      std::to_string(lo) + ".." + std::to_string(hi) + "; read as " +
                      std::to_string(fallback));
    }
    return fallback;
}

int32_t TownLadder::BlockerScore() {
    return Checked(Prefs::BlockerScore, 0, Prefs::maxBlocker, 0);
}

int32_t TownLadder::GetCurrentTownProgression(int32_t elo) {
    return TownRules::Score(elo == 0 ? store_.GetInt(Prefs::OwnElo) : elo, BlockerScore());
}

int32_t TownLadder::GetCurrentTown(int32_t elo) {
    return TownRules::Town(GetCurrentTownProgression(elo), towns_.Count());
}

float TownLadder::GetCurrentTownPercent() {
    const int32_t score = GetCurrentTownProgression(0);
    return TownRules::Percent(score, TownRules::Town(score, towns_.Count()));
}

int32_t TownLadder::GetScoreNeededForNextTown() {
    return TownRules::Needed(GetCurrentTown(0));
}

int32_t TownLadder::TownStart() {
    return TownRules::Start(GetCurrentTown(0));
}

void TownLadder::AddProgress(int32_t oldElo) {
    // Must run before the new blocker score is stored, since it reads the old one. The town
    // afterwards is taken from the stored rating instead of oldElo.
    const int32_t before = GetCurrentTown(oldElo);
    store_.SetInt(Prefs::BlockerScore, TownRules::NextBlocker(BlockerScore()));
    const int32_t after = GetCurrentTown(0);
    const int32_t score = GetCurrentTownProgression(0);
    log_.Log(std::to_string(before) + " " + std::to_string(after) + " " + std::to_string(score));
    if (after >= static_cast<int32_t>(towns_.townImages.size())) return;
    const int32_t highest = store_.GetInt(Prefs::HighestTownProgression);
    // A score no higher than the record ends here, so regaining a town below the record announces
    // nothing.
    if (highest >= score) return;
    if (after != before) store_.SetInt(Prefs::NewTownUnlock, 1);
    store_.SetInt(Prefs::HighestTownProgression, score);
}

std::vector<std::string> TownLadder::OnlineBackgrounds() {
    if (towns_.onlineBgs.empty()) return {};
    const size_t town = std::min<size_t>(static_cast<size_t>(GetCurrentTown(0)), towns_.onlineBgs.size() - 1);
    return towns_.onlineBgs[town].backgrounds;
}

}  // namespace turfswap
