// Builds a Scene from a screen's data file (assets/screens/*.json): the
// camera, animation clips, templates and the object tree with its components
// and tuning values. A screen may list further files ("files"), one per
// window or pop-up, whose clips, templates and objects join the same scene,
// and may place prefabs (PrefabLibrary) from the prefabs folder beside the
// screens folder. Each component key is read by its kind's reader from a
// ComponentRegistry. Every key and value is checked, and a last pass reports
// any clip, text, layer, image or object path that is used but never defined.
// The game throws the first problem; the data check collects them all.
#pragma once

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineSettings.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/PrefabLibrary.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextTable.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class SceneLoader {
public:
    // Reads the engine's own component kinds. artDir is where images must
    // exist; empty skips that check.
    SceneLoader(const EngineSettings& settings, const TextTable& texts, std::filesystem::path artDir = {});
    // Reads the kinds of a registry (the engine's, with those the game added).
    SceneLoader(const EngineSettings& settings, const TextTable& texts, const ComponentRegistry& components,
                std::filesystem::path artDir = {});
    ~SceneLoader();

    // True for the keys of an object itself ("name", "rect", "children", ...),
    // which no component kind may take.
    static bool IsObjectKey(std::string_view key);

    // From now on a load carries on past a bad entry (leaving it out) and
    // keeps every problem for Problems() instead of throwing the first.
    void CollectProblems() { collecting_ = true; }
    // Every problem of the last load, in file order; empty unless collecting.
    const std::vector<DataError>& Problems() const { return problems_; }

    // Reads a screen file and the files it lists; throws DataError unless
    // collecting (then a file that cannot be read gives an empty scene).
    std::unique_ptr<Scene> LoadFile(const std::filesystem::path& file);
    // Builds a screen from parsed JSON; `file` names it in errors, and the
    // files it lists and the prefabs are found from it.
    std::unique_ptr<Scene> Load(const nlohmann::json& doc, const std::string& file);
    // Where the screen names an operation: the file and the entry that write
    // it. A name that a placed prefab brings in is where the prefab's files
    // write it; a name an override sets is at the placed object.
    struct OperationUse {
        std::string operation, file, entry;
    };
    // Every operation the screen names (buttons, sliders, events), in reading
    // order, for the check against what the screen controllers declare.
    const std::vector<OperationUse>& OperationUses() const { return operationUses_; }
    // The file that placed the object at a path (or its nearest placed
    // ancestor), after a load: the screen's file or one it lists.
    std::string FileOf(const std::string& path) const { return Origin(path); }
    // Images the screen uses.
    const std::set<std::string>& ImagesUsed() const { return images_; }

    // For component readers: an image file name of the art folder (noted as used).
    std::string Image(const JsonReader& r, const char* key);
    // A sorting layer the settings define.
    std::string Layer(const JsonReader& r, const char* key, const std::string& fallback);
    // An operation name (noted for the check against what code registers).
    std::string Operation(const JsonReader& r, const char* key);
    // The text of a key of the text table.
    std::string KeyedText(const JsonReader& r, const char* key);
    // Notes that the object being read plays a clip; checked after the whole screen is read.
    void ClipUsed(std::string entry, std::string clip);

private:
    // A prefab placement being read: its prefab and the placing entry's own
    // keys, to tell what the entry sets from what the prefab brings.
    struct Placement {
        std::string prefab;
        nlohmann::json overrides;
    };
    // Notes the operation named by the value at `at`.
    void NoteOperation(const JsonReader& at, const std::string& operation);
    // Runs one reading step; when collecting, a DataError is kept and the step
    // counts as failed instead of ending the load.
    bool Guard(const std::function<void()>& step);
    // Reports each key that `known` rejects, as an unknown key of the entry.
    void CheckKeys(const JsonReader& r, const std::function<bool(const std::string&)>& known);
    void ReadFile(Scene& scene, const JsonReader& r, bool sceneFile);
    void ReadListedFiles(Scene& scene, const JsonReader& r, const std::filesystem::path& folder);
    // Reads each member of a named collection ("animations", "templates");
    // a name that an earlier file took fails, naming both files.
    void ReadNamed(const JsonReader& r, const char* key, const std::string& kind,
                   std::map<std::string, std::string>& files,
                   const std::function<void(const JsonReader&, const std::string&)>& read);
    void ReadObjects(Scene& scene, const JsonReader& r);
    void ReadCamera(Scene& scene, const JsonReader& r);
    std::unique_ptr<SceneObject> ReadObject(const JsonReader& r, const std::string& parentPath,
                                            bool topLevel);
    void ReadRect(const JsonReader& at, SceneObject& o, bool topLevel);
    void ReadChildren(const JsonReader& at, SceneObject& o, const std::string& path);
    AnimationClip ReadClip(const JsonReader& r, const std::string& name);
    void CheckReferences(Scene& scene, const std::string& file);
    // The file that first placed the object at a path (or its nearest placed ancestor).
    std::string Origin(const std::string& path) const;

    const EngineSettings& settings_;
    const TextTable& texts_;
    std::optional<ComponentRegistry> ownComponents_;
    const ComponentRegistry& components_;
    std::filesystem::path artDir_;
    bool collecting_ = false;
    std::vector<DataError> problems_;
    std::optional<PrefabLibrary> prefabs_;
    std::vector<OperationUse> operationUses_;
    std::vector<Placement> placements_;  // those being read, innermost last
    std::set<std::string> images_;
    std::string objectPath_;  // the object whose components are being read
    struct AnimatorUse {
        std::string file, objectPath, entry, clip;
    };
    struct FollowUse {
        std::string file, entry, path;
    };
    std::vector<AnimatorUse> animatorUses_;
    std::vector<FollowUse> follows_;
    std::string file_;                                  // the file being read
    std::map<std::string, std::string> placedBy_;       // object path -> file, for objects a file places
    std::map<std::string, std::string> templateFiles_;  // template name -> file
    std::map<std::string, std::string> clipFiles_;      // clip name -> file
};

}  // namespace turfswap
