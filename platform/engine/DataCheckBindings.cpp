// The part of the data check that holds the screen controllers' declarations
// against the screens that loaded: bindings, and operations both ways.
#include "platform/engine/DataCheck.h"

#include "platform/engine/JsonReader.h"

#include <algorithm>
#include <map>

namespace turfswap {

namespace {

// Collects the entries of a screen document where a string equals `want`,
// named the way the screen loader names them: `object "Canvas/Panel/Go".button.onClick`,
// `template "Row"...`, `animation "Bounce".events[0][1]`.
class StringFinder {
public:
    explicit StringFinder(const std::string& want) : want_(want) {}

    std::vector<std::string> In(const nlohmann::json& doc) {
        if (!doc.is_object()) return found_;
        for (auto& [key, value] : doc.items()) {
            if (key == "animations" && value.is_object()) {
                for (auto& [name, clip] : value.items()) Walk(clip, "animation \"" + name + "\"", "");
            } else if (key == "templates" && value.is_object()) {
                for (auto& [name, t] : value.items()) Walk(t, "template \"" + name + "\"", "");
            } else if (key == "objects") {
                Objects(value, "objects", "");
            } else {
                Walk(value, key, "");
            }
        }
        return found_;
    }

private:
    // A list of objects: each one's entry is its path below `parentPath`.
    void Objects(const nlohmann::json& list, const std::string& entry, const std::string& parentPath) {
        if (!list.is_array()) return Walk(list, entry, parentPath);
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& o = list[i];
            if (o.is_object() && o.contains("name") && o["name"].is_string()) {
                std::string path = parentPath.empty() ? o["name"].get<std::string>()
                                                      : parentPath + "/" + o["name"].get<std::string>();
                Walk(o, "object \"" + path + "\"", path);
            } else {
                Walk(o, entry + "[" + std::to_string(i) + "]", parentPath);
            }
        }
    }
    void Walk(const nlohmann::json& v, const std::string& entry, const std::string& path) {
        if (v.is_string() && v.get<std::string>() == want_) found_.push_back(entry);
        if (v.is_object()) {
            for (auto& [key, value] : v.items()) {
                if (key == "children")
                    Objects(value, entry + ".children", path);
                else
                    Walk(value, entry + "." + key, path);
            }
        } else if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) Walk(v[i], entry + "[" + std::to_string(i) + "]", path);
        }
    }

    const std::string& want_;
    std::vector<std::string> found_;
};

std::vector<std::filesystem::path> JsonFilesBelow(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::is_directory(dir)) return out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::vector<std::string> DataCheck::PlacesNaming(const LoadedScreen& screen,
                                                 const std::string& operation) const {
    // The screen's own file first; a screen made of several files or of
    // prefabs names it in one of those.
    std::vector<std::filesystem::path> files{screen.file};
    for (const char* folder : {"screens", "prefabs"})
        for (auto& f : JsonFilesBelow(assetsDir_ / folder))
            if (f != screen.file) files.push_back(f);
    for (auto& file : files) {
        std::vector<std::string> places;
        try {
            for (auto& entry : StringFinder(operation).In(JsonReader::ParseFile(file)))
                places.push_back(file.string() + ": " + entry);
        } catch (const std::exception&) {
            continue;  // a file that does not parse has its own problem line
        }
        if (!places.empty()) return places;
    }
    return {screen.file.string() + ": operation \"" + operation + "\""};
}

void DataCheck::CheckDeclarations(std::vector<std::string>& problems) {
    std::map<std::string, const LoadedScreen*> byName;
    for (auto& s : loaded_) byName[s.scene->name] = &s;
    std::set<std::string> declared, namedInData;
    for (auto& s : loaded_) namedInData.insert(s.operations.begin(), s.operations.end());

    for (const ScreenDeclaration* d : declarations_) {
        std::string file = (assetsDir_ / "screens" / (d->Screen() + ".json")).string();
        auto at = byName.find(d->Screen());
        if (at == byName.end()) {
            problems.push_back(file + ": screen \"" + d->Screen() + "\": " + d->Controller() +
                               " binds objects in it, but no such screen loaded");
        } else {
            for (auto& b : d->Bindings()) {
                std::string problem = d->Problem(b, *at->second->scene);
                if (!problem.empty())
                    problems.push_back(at->second->file.string() + ": object \"" + b.path + "\": " + problem);
            }
        }
        for (auto& op : d->DeclaredOperations()) {
            declared.insert(op.name);
            if (op.caller == ScreenDeclaration::Caller::Data && !namedInData.count(op.name))
                problems.push_back(file + ": operation \"" + op.name + "\": " + d->Controller() +
                                   " declares it as named in data, but no screen names it");
        }
    }
    for (auto& s : loaded_)
        for (auto& op : s.operations)
            if (!declared.count(op))
                for (auto& place : PlacesNaming(s, op))
                    problems.push_back(place + ": names the operation \"" + op +
                                       "\", which no screen controller declares");
}

}  // namespace turfswap
