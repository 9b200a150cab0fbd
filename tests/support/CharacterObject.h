// A character object as the Character prefab lays it out, for tests that
// dress characters: the hat under "Head", the body wear under "Torso", both
// off until worn.
#pragma once

#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"

#include <memory>
#include <string>

namespace turfswap::test {

// An object with an image, named.
inline std::unique_ptr<SceneObject> Part(const std::string& name, const std::string& image) {
    auto part = std::make_unique<SceneObject>(name);
    auto sprite = std::make_unique<SpriteRenderer>();
    sprite->image = image;
    part->Add(std::move(sprite));
    return part;
}

inline std::unique_ptr<SceneObject> CharacterObject() {
    auto root = std::make_unique<SceneObject>("Character");
    root->AddChild(Part("Tail", "tail.svg"));
    SceneObject& torso = root->AddChild(Part("Torso", "torso.svg"));
    torso.AddChild(Part("Wear", "wear.svg")).activeSelf = false;
    root->AddChild(Part("HandL", "hand.svg"));
    root->AddChild(Part("HandR", "hand.svg"));
    SceneObject& head = root->AddChild(Part("Head", "head.svg"));
    head.AddChild(Part("Hat", "hat.svg")).activeSelf = false;
    return root;
}

}  // namespace turfswap::test
