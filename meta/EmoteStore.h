// The emote catalogue and the speech bubble drawn behind emote icons. Every
// start owns the first four emotes (InitializeEmotes). The first store made
// is the scene's `instance`.
#pragma once

#include "meta/CatalogueData.h"
#include "rules/Services.h"

#include <vector>

namespace turfswap {

class EmoteStore {
public:
    static EmoteStore* instance;
    // Emotes every player owns from the start.
    static constexpr int32_t kFreeEmotes = 4;

    // Owns the free emotes in the store at once.
    EmoteStore(const CatalogueData& catalogue, KeyValueStore& store);
    ~EmoteStore();
    EmoteStore(const EmoteStore&) = delete;
    EmoteStore& operator=(const EmoteStore&) = delete;

    std::vector<EmoteData> emotes;
    std::string emoteBubble;

    // Stores emotes 0 to 3 as owned.
    void InitializeEmotes();
    // Emotes are granted through ownership alone; kept for the reward path, does nothing.
    void AddToOwnedEmotes(int32_t index);
    // The emote; none for a number the catalogue does not have.
    const EmoteData* Item(int32_t emote) const;

private:
    KeyValueStore& store_;
};

}  // namespace turfswap
