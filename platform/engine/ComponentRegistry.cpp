/*
 * Keeps component kinds in a vector in the order they were added and finds a reader by searching
 * it from the front. Both ways of adding end in AddPermanent, which refuses bad and duplicate
 * keys, so a key stands for one kind at most. Add also returns a handle whose release calls
 * Remove.
 */
#include "platform/engine/ComponentRegistry.h"

#include "platform/engine/ComponentReaders.h"
#include "platform/engine/SceneLoader.h"

#include <stdexcept>
#include <utility>

namespace turfswap {

void ComponentRegistry::AddEngineKinds() {
    // The order an object's components are attached in: drawing components
    // draw in it, sprites below their text.
    AddPermanent("sprite", ReadSprite);
    AddPermanent("text", ReadText);
    AddPermanent("button", ReadButton);
    AddPermanent("slider", ReadSlider);
    AddPermanent("input", ReadInput);
    AddPermanent("dropdown", ReadDropdown);
    AddPermanent("scroll", ReadScroll);
    AddPermanent("mask", ReadMask);
    AddPermanent("particles", ReadParticles);
    AddPermanent("trail", ReadTrail);
    AddPermanent("sound", ReadSound);
    AddPermanent("animator", ReadAnimator);
    AddPermanent("rotator", ReadRotator);
}

Registration ComponentRegistry::Add(std::string key, ComponentReader reader) {
    // The key is copied here because the next line still needs it for the removal.
    AddPermanent(key, std::move(reader));
    return Registration(lifetime_, [this, key = std::move(key)] { Remove(key); });
}

void ComponentRegistry::AddPermanent(std::string key, ComponentReader reader) {
    // An object's own keys are refused because a component under the same key could not be told
    // apart from them in a screen file.
    if (key.empty() || SceneLoader::IsObjectKey(key))
        throw std::logic_error("\"" + key + "\" cannot be a component key");
    if (Find(key)) throw std::logic_error("a component kind has the key \"" + key + "\" already");
    kinds_.push_back({std::move(key), std::move(reader)});
}

void ComponentRegistry::Remove(const std::string& key) {
    std::erase_if(kinds_, [&](const Kind& k) { return k.key == key; });
}

// The pointer leads into the vector, so adding or removing a kind can make it invalid. Use it at
// once and do not store it.
const ComponentReader* ComponentRegistry::Find(const std::string& key) const {
    for (auto& k : kinds_)
        if (k.key == key) return &k.reader;
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Keys() const {
    std::vector<std::string> keys;
    for (auto& k : kinds_) keys.push_back(k.key);
    return keys;
}

}  // namespace turfswap
