// Builds a Scene from a screen's data file (assets/screens/*.json): the
// camera, animation clips, templates and the object tree with its components
// and tuning values. Every key and value is checked; the first bad one fails
// with a DataError naming the file and the entry, and a last pass reports any
// clip, text, layer, image or object path that is used but never defined.
#pragma once

#include "engine/EngineSettings.h"
#include "engine/JsonReader.h"
#include "engine/Scene.h"
#include "engine/TextTable.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace turfswap {

class SceneLoader {
public:
    // artDir is where images must exist; empty skips that check.
    SceneLoader(const EngineSettings& settings, const TextTable& texts, std::filesystem::path artDir = {});
    // Reads a screen file; throws DataError.
    std::unique_ptr<Scene> LoadFile(const std::filesystem::path& file);
    // Builds a screen from parsed JSON; `file` names it in errors.
    std::unique_ptr<Scene> Load(const nlohmann::json& doc, const std::string& file);
    // Operations the screen names (buttons, sliders, events), for a check against what code registers.
    const std::set<std::string>& OperationsUsed() const { return operations_; }
    // Images the screen uses.
    const std::set<std::string>& ImagesUsed() const { return images_; }

private:
    std::unique_ptr<SceneObject> ReadObject(const JsonReader& r, const std::string& parentPath,
                                            bool topLevel);
    void ReadComponents(const JsonReader& r, SceneObject& o, const std::string& path);
    AnimationClip ReadClip(const JsonReader& r, const std::string& name);
    std::string Layer(const JsonReader& r, const char* key, const std::string& fallback);
    std::string Image(const JsonReader& r, const char* key);
    std::string Operation(const JsonReader& r, const char* key);
    void CheckReferences(Scene& scene, const std::string& file);

    const EngineSettings& settings_;
    const TextTable& texts_;
    std::filesystem::path artDir_;
    std::set<std::string> operations_;
    std::set<std::string> images_;
    struct AnimatorUse {
        std::string objectPath, entry, clip;
    };
    struct FollowUse {
        std::string entry, path;
    };
    std::vector<AnimatorUse> animatorUses_;
    std::vector<FollowUse> follows_;
};

}  // namespace turfswap
