/*
 * Turns JSON objects that name prefabs into plain object trees. ExpandTree walks a node and its
 * children and hands each prefab reference to Place, which takes the tree from Expanded and merges
 * the entry's own keys over it; Expanded in turn runs ExpandTree on the prefab's file, so nesting
 * resolves to any depth. Three members carry state between calls: the documents as written, the
 * finished trees, and the chain of prefabs being expanded. Naming searches the written documents
 * to tell where a value came from, so it finds only prefabs that were loaded before.
 */
#include "platform/engine/PrefabLibrary.h"

#include "platform/engine/DataError.h"
#include "platform/engine/JsonReader.h"

#include <algorithm>

namespace turfswap {

namespace {
std::string ObjectEntry(const std::string& path) {
    return "object \"" + path + "\"";
}

std::string ChildPath(const std::string& path, const nlohmann::json& child) {
    return path + "/" + PrefabLibrary::NameOf(child);
}

// The entry below `entry` where a value holds the text `want`; none when it does not.
std::optional<std::string> EntryOf(const nlohmann::json& value, const std::string& entry,
                                   const std::string& want) {
    // Only the whole text matches, and the first hit in depth-first order wins: seeking "b" in
    // {"frames": ["a", "b"]} under "anim" gives "anim.frames[1]".
    if (value.is_string() && value.get_ref<const std::string&>() == want) return entry;
    if (value.is_object())
        for (auto& [key, item] : value.items())
            if (auto found = EntryOf(item, entry + "." + key, want)) return found;
    if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i)
            if (auto found = EntryOf(value[i], entry + "[" + std::to_string(i) + "]", want)) return found;
    return std::nullopt;
}
}  // namespace

// An object without a name of its own goes by the prefab it places. A name that is present but
// empty is returned as it is, without trying the prefab.
std::string PrefabLibrary::NameOf(const nlohmann::json& object) {
    if (!object.is_object()) return "";
    for (const char* key : {"name", "prefab"})
        if (object.contains(key) && object[key].is_string()) return object[key].get<std::string>();
    return "";
}

nlohmann::json PrefabLibrary::Place(const nlohmann::json& entry, const std::string& file,
                                    const std::string& path) {
    const std::string at = ObjectEntry(path);
    const auto& prefab = entry["prefab"];
    if (!prefab.is_string() || prefab.get<std::string>().empty())
        throw DataError(file, at + ".prefab", "must name a prefab");
    // This is a copy, so the merge below leaves the stored tree unchanged for the next placement.
    nlohmann::json placed = Expanded(prefab.get<std::string>(), file, at + ".prefab");
    nlohmann::json overrides = entry;
    // The result must not name a prefab any more: trees already expanded are walked again when
    // their parent is, and a leftover key would place the prefab a second time.
    overrides.erase("prefab");
    MergeOnto(placed, overrides, file, at);
    return placed;
}

const nlohmann::json& PrefabLibrary::Expanded(const std::string& name, const std::string& file,
                                              const std::string& entry) {
    if (auto done = expanded_.find(name); done != expanded_.end()) return done->second;
    // The chain holds the prefabs whose expansion has begun but not ended. If A places B and B
    // places A, it is A, B when A is asked for again, and the message reads "A -> B -> A".
    if (std::find(placing_.begin(), placing_.end(), name) != placing_.end()) {
        std::string cycle;
        for (auto it = std::find(placing_.begin(), placing_.end(), name); it != placing_.end(); ++it)
            cycle += *it + " -> ";
        throw DataError(file, entry, "prefab \"" + name + "\" places itself: " + cycle + name);
    }
    // The name is joined to the folder below, so one with a slash or two dots is turned away
    // before a path is built.
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw DataError(file, entry, "prefab \"" + name + "\" must be a name, not a path");
    std::filesystem::path prefabFile = folder_ / (name + ".json");
    if (!std::filesystem::is_regular_file(prefabFile))
        throw DataError(file, entry,
                        "no prefab named \"" + name + "\" (no file " + prefabFile.string() + ")");
    nlohmann::json doc = JsonReader::ParseFile(prefabFile);
    JsonReader r(prefabFile.string(), "prefab", doc);
    if (!doc.is_object()) r.Fail("must be an object");
    if (r.String("name", name) != name)
        r.At("name").Fail("\"" + r.String("name") + "\" differs from the file name \"" + name + "\"");
    // Set before expansion, so a file whose root places another prefab keeps its own name when
    // merged over that prefab's.
    doc["name"] = name;
    // Kept unexpanded because Naming follows the "prefab" keys, which expansion removes.
    written_[name] = doc;
    placing_.push_back(name);
    try {
        nlohmann::json tree = ExpandTree(doc, prefabFile.string(), name);
        placing_.pop_back();
        return expanded_[name] = std::move(tree);
    } catch (...) {
        // The chain must shrink on failure too, or a later request for this prefab would be
        // reported as placing itself.
        placing_.pop_back();
        throw;
    }
}

nlohmann::json PrefabLibrary::ExpandTree(const nlohmann::json& node, const std::string& file,
                                         const std::string& path) {
    if (!node.is_object()) return node;  // the scene loader names what is wrong with it
    nlohmann::json out = node.contains("prefab") ? Place(node, file, path) : node;
    auto children = out.find("children");
    // Children are walked after the placement because the entry's overrides may have added some
    // that place prefabs themselves.
    if (children != out.end() && children->is_array())
        for (auto& child : *children) child = ExpandTree(child, file, ChildPath(path, child));
    return out;
}

std::optional<PrefabLibrary::Source> PrefabLibrary::Naming(const std::string& prefab,
                                                           const std::string& value) const {
    auto doc = written_.find(prefab);
    if (doc == written_.end()) return std::nullopt;
    return NamingIn(doc->second, (folder_ / (prefab + ".json")).string(), prefab, value);
}

std::optional<PrefabLibrary::Source> PrefabLibrary::NamingIn(const nlohmann::json& node,
                                                             const std::string& file, const std::string& path,
                                                             const std::string& value) const {
    if (!node.is_object()) return std::nullopt;
    // What a node writes wins over what the prefab it places brings.
    for (auto& [key, item] : node.items())
        if (key != "children" && key != "prefab" && key != "name")
            if (auto entry = EntryOf(item, ObjectEntry(path) + "." + key, value)) return Source{file, *entry};
    // Children come before the placed prefab, so a value written in both is reported in the file
    // that does the placing.
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (auto& child : *children)
            if (auto found = NamingIn(child, file, ChildPath(path, child), value)) return found;
    if (auto placed = node.find("prefab"); placed != node.end() && placed->is_string())
        return Naming(placed->get<std::string>(), value);
    return std::nullopt;
}

// Null removes a key, children are matched by name, objects merge key by key, and anything else
// replaces the old value, lists included. Merging {"size": [3], "tint": {"g": 1}} onto {"size":
// [1, 2], "tint": {"r": 1, "g": 0}} gives size [3] and tint r 1, g 1.
void PrefabLibrary::MergeOnto(nlohmann::json& base, const nlohmann::json& overrides, const std::string& file,
                              const std::string& entry) {
    for (auto& [key, value] : overrides.items()) {
        if (value.is_null()) {
            base.erase(key);
        } else if (key == "children") {
            if (!value.is_array()) throw DataError(file, entry + ".children", "must be a list of objects");
            if (!base.contains("children")) base["children"] = nlohmann::json::array();
            nlohmann::json& kids = base["children"];
            if (!kids.is_array())
                throw DataError(file, entry + ".children", "the prefab's \"children\" are not a list");
            for (size_t i = 0; i < value.size(); ++i) {
                const auto& child = value[i];
                std::string childEntry = entry + ".children[" + std::to_string(i) + "]";
                std::string name = NameOf(child);
                if (name.empty())
                    throw DataError(file, childEntry, "needs a \"name\" to match or add a child");
                // The first child of that name is taken. Children added earlier in this loop count
                // too, so an override that repeats a name merges onto the one just added.
                auto same = std::find_if(kids.begin(), kids.end(),
                                         [&](const nlohmann::json& k) { return NameOf(k) == name; });
                if (same == kids.end()) {
                    // A new child goes after the existing ones with its "prefab" key intact;
                    // ExpandTree expands it once the merge is done.
                    kids.push_back(child);
                } else {
                    // An entry with a prefab but no name matches by the prefab's name, so placing
                    // a second "Cell" beside an existing one ends here unless it is given its own
                    // name.
                    if (child.contains("prefab"))
                        throw DataError(file, childEntry + ".prefab",
                                        "changes the prefab's child \"" + name +
                                            "\"; it cannot place another prefab there");
                    MergeOnto(*same, child, file, childEntry);
                }
            }
        } else if (value.is_object() && base.contains(key) && base[key].is_object()) {
            MergeOnto(base[key], value, file, entry + "." + key);
        } else {
            base[key] = value;
        }
    }
}

}  // namespace turfswap
