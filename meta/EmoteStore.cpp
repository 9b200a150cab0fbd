/*
 * Copies the emote catalogue and marks the free emotes as owned as soon as a store is made;
 * lookups then go by position in the copied list.
 */
#include "meta/EmoteStore.h"

#include "profile/Prefs.h"

namespace turfswap {

EmoteStore* EmoteStore::instance = nullptr;

EmoteStore::EmoteStore(const CatalogueData& catalogue, KeyValueStore& store)
    : emotes(catalogue.emotes), emoteBubble(catalogue.emoteBubble), store_(store) {
    if (!instance) instance = this;
    InitializeEmotes();
}

EmoteStore::~EmoteStore() {
    if (instance == this) instance = nullptr;
}

void EmoteStore::InitializeEmotes() {
    // Written on every start; storing 1 again changes nothing for a player who already owns them.
    for (int32_t i = 0; i < kFreeEmotes; ++i) store_.SetInt(Prefs::Key(Prefs::Owned, Prefs::typeEmote, i), 1);
}

void EmoteStore::AddToOwnedEmotes(int32_t) {}

const EmoteData* EmoteStore::Item(int32_t emote) const {
    if (emote < 0 || emote >= static_cast<int32_t>(emotes.size())) return nullptr;
    return &emotes[static_cast<size_t>(emote)];
}

}  // namespace turfswap
