/*
 * Keeps images in a list ordered by last use, with a map from key to list position for lookup.
 * Lookups and additions both move an entry to the front and stamp it with the current frame, so
 * the stamps never rise from front to back. Trim depends on that order, and the byte total has to
 * follow every insertion and removal.
 */
#include "platform/engine/ImageCache.h"

#include "platform/engine/PixelBlend.h"

#include <SDL.h>

namespace turfswap {

size_t ImageKeyHash::operator()(const ImageKey& k) const {
    uint64_t h = 0xCBF29CE484222325ull;
    // The angle passes through 32 bits so that a negative one is not sign-extended; the three
    // flags share one value as bits 0, 1 and 2.
    for (uint64_t v : {static_cast<uint64_t>(k.art), static_cast<uint64_t>(k.width),
                       static_cast<uint64_t>(k.height), static_cast<uint64_t>(static_cast<uint32_t>(k.angle)),
                       static_cast<uint64_t>(k.mirrored) | static_cast<uint64_t>(k.texture) << 1 |
                           static_cast<uint64_t>(k.coarse) << 2,
                       static_cast<uint64_t>(k.tint), static_cast<uint64_t>(k.sliceBorder),
                       static_cast<uint64_t>(k.sliceFraction)})
        h = (h ^ v) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

ImageCache::Entry* ImageCache::Find(const ImageKey& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Splicing relinks the node without moving it, so the iterator held in the map stays valid.
    order_.splice(order_.begin(), order_, it->second);
    it->second->usedInFrame = frame_;
    return &*it->second;
}

SDL_Texture* ImageCache::FindTexture(const ImageKey& key, ImageShape* shape) {
    Entry* e = Find(key);
    if (e && shape) *shape = e->shape;
    return e ? e->texture : nullptr;
}

SDL_Surface* ImageCache::FindRaster(const ImageKey& key) {
    Entry* e = Find(key);
    return e ? e->raster : nullptr;
}

void ImageCache::AddTexture(const ImageKey& key, SDL_Texture* texture, size_t bytes,
                            const ImageShape& shape) {
    if (texture) Add({key, texture, nullptr, bytes, frame_, shape});
}

void ImageCache::AddRaster(const ImageKey& key, SDL_Surface* raster) {
    if (raster)
        Add({key,
             nullptr,
             raster,
             static_cast<size_t>(raster->pitch) * static_cast<size_t>(raster->h),
             frame_,
             {}});
}

void ImageCache::Add(Entry entry) {
    // An entry already under this key is uncounted and freed first, so one key never holds two
    // images or counts twice.
    if (auto old = entries_.find(entry.key); old != entries_.end()) {
        bytes_ -= old->second->bytes;
        Free(*old->second);
        order_.erase(old->second);
        entries_.erase(old);
    }
    bytes_ += entry.bytes;
    order_.push_front(entry);
    entries_[entry.key] = order_.begin();
    // The new entry carries this frame's stamp, so it survives this trim even when it alone
    // exceeds the budget.
    Trim();
}

void ImageCache::Trim() {
    // Once the back entry belongs to this frame, so do all those before it, and the loop can stop
    // while still over budget.
    while (bytes_ > budget_ && !order_.empty() && order_.back().usedInFrame != frame_) {
        Entry& last = order_.back();
        bytes_ -= last.bytes;
        // The key is read from the list node itself, so the node must outlive this erase and is
        // popped last.
        entries_.erase(last.key);
        Free(last);
        order_.pop_back();
    }
}

void ImageCache::Free(Entry& entry) {
    FreeTexture(entry.texture);
    if (entry.raster) SDL_FreeSurface(entry.raster);
    entry.texture = nullptr;
    entry.raster = nullptr;
}

void ImageCache::Clear() {
    for (Entry& e : order_) Free(e);
    order_.clear();
    entries_.clear();
    bytes_ = 0;
}

}  // namespace turfswap
