// The kinds of component a screen file may attach to an object, each under
// its key ("sprite", "button", ...) with the reader that builds it from its
// entry. The scene loader asks the registry for every key of an object, so a
// new kind never touches the loader. The engine owns one registry with its
// own kinds (`AddEngineKinds`); the game's layers add theirs at start-up and
// keep the Registration for as long as their kind may be loaded.
#pragma once

#include "platform/engine/JsonReader.h"
#include "platform/engine/Registration.h"

#include <functional>
#include <string>
#include <vector>

namespace turfswap {

class SceneLoader;
class SceneObject;

// Builds one component from its entry and attaches it to the object; fails
// through the JsonReader with the file and the entry.
using ComponentReader =
    std::function<void(SceneLoader& loader, const JsonReader& entry, SceneObject& object)>;

class ComponentRegistry {
public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Adds the engine's own kinds (sprite, text, widgets, particles, ...) for
    // the registry's whole life.
    void AddEngineKinds();
    // Adds a kind until the handle is released; throws std::logic_error when
    // the key is taken or is one of an object's own keys.
    Registration Add(std::string key, ComponentReader reader);
    // Adds a kind for the registry's whole life (kinds wired at start-up).
    void AddPermanent(std::string key, ComponentReader reader);
    // The reader of a key; none when no kind has it.
    const ComponentReader* Find(const std::string& key) const;
    // Every kind's key, in the order their components are attached to an object.
    std::vector<std::string> Keys() const;

private:
    struct Kind {
        std::string key;
        ComponentReader reader;
    };
    void Remove(const std::string& key);

    std::vector<Kind> kinds_;
    Registration::Lifetime lifetime_ = Registration::NewLifetime();
};

}  // namespace turfswap
