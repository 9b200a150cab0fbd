// The shared pieces of the screens (assets/prefabs/NAME.json, each one named
// object tree: a button style, a panel, a counter). A screen places one with
// {"prefab": "NAME", "name": ..., overrides...}; the library returns the
// prefab's tree with the overrides merged on, ready for the scene loader.
// Prefabs may place prefabs; a prefab that places itself, directly or through
// others, fails with the file and the entry, as does a name no file defines.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace turfswap {

class PrefabLibrary {
public:
    // Prefabs are read from folder/NAME.json when first placed.
    explicit PrefabLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The object an entry at `path` of `file` stands for when it has a
    // "prefab" key: the prefab's tree (its own prefabs placed) with the
    // entry's keys merged on. Throws DataError.
    nlohmann::json Place(const nlohmann::json& entry, const std::string& file, const std::string& path);

    // Where a prefab's files write a text value: the file and the entry.
    struct Source {
        std::string file, entry;
    };
    // Where a placed prefab's own files write `value`: the prefab's keys and
    // children first, then the prefabs it places. None when they do not, or
    // when the prefab was never placed.
    std::optional<Source> Naming(const std::string& prefab, const std::string& value) const;

    // The name of an object entry; a placed prefab without one takes the
    // prefab's name. Empty when it has neither.
    static std::string NameOf(const nlohmann::json& object);

    // Merges overrides onto an object: members of objects merge key by key,
    // null removes a key, other values replace, and children are matched by
    // name (a new name is appended). Throws DataError naming file and entry.
    static void MergeOnto(nlohmann::json& base, const nlohmann::json& overrides, const std::string& file,
                          const std::string& entry);

private:
    const nlohmann::json& Expanded(const std::string& name, const std::string& file,
                                   const std::string& entry);
    nlohmann::json ExpandTree(const nlohmann::json& node, const std::string& file, const std::string& path);

    std::optional<Source> NamingIn(const nlohmann::json& node, const std::string& file,
                                   const std::string& path, const std::string& value) const;

    std::filesystem::path folder_;
    std::map<std::string, nlohmann::json> written_;   // prefab name -> its file as written
    std::map<std::string, nlohmann::json> expanded_;  // prefab name -> tree with its prefabs placed
    std::vector<std::string> placing_;                // prefabs being expanded, outermost first
};

}  // namespace turfswap
