/*
 * Turns screen JSON into a Scene, reading the screen's own file first, then the files it lists,
 * then the camera, and checking references at the end. Reading steps run inside Guard, which
 * either lets a DataError through or stores it and lets the load go on. On the way the loader
 * notes which file each clip, template and placed object came from, and where clips, operations
 * and follow targets are used, so that later messages can name the right place. These notes belong
 * to one load and are reset when the next begins.
 */
#include "platform/engine/SceneLoader.h"

#include <algorithm>

namespace turfswap {

namespace {
const char* const kObjectKeys[] = {"name", "space", "active", "position", "scale", "rotation",
                                   "size", "rect",  "values", "children", "prefab"};
const char* const kSceneFileKeys[] = {"name", "camera", "animations", "templates", "objects", "files"};
// A listed file has no "files" of its own, so listing goes one level deep; "parent" is accepted
// here and not in the screen's own file.
const char* const kListedFileKeys[] = {"animations", "templates", "objects", "parent"};

template <size_t N>
bool Among(const char* const (&keys)[N], std::string_view key) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Whether a text equal to `want` is anywhere in a JSON value.
bool Mentions(const nlohmann::json& value, const std::string& want) {
    // Compares values, not the keys of objects, and the whole text must match.
    if (value.is_string()) return value.get_ref<const std::string&>() == want;
    if (value.is_structured())
        for (auto& item : value)
            if (Mentions(item, want)) return true;
    return false;
}

// " (the first is in FILE)" when an earlier file holds the first of two names.
std::string FirstIn(const std::string& first, const std::string& file) {
    return first == file ? "" : " (the first is in " + first + ")";
}
}  // namespace

// Here components_ refers to the loader's own registry, so ownComponents_ has to stay declared
// before it in the class: members are built in that order.
SceneLoader::SceneLoader(const EngineSettings& settings, const TextTable& texts, std::filesystem::path artDir)
    : settings_(settings),
      texts_(texts),
      ownComponents_(std::in_place),
      components_(*ownComponents_),
      artDir_(std::move(artDir)) {
    ownComponents_->AddEngineKinds();
}

// The registry, like the settings and texts, is kept by reference and must outlive the loader.
SceneLoader::SceneLoader(const EngineSettings& settings, const TextTable& texts,
                         const ComponentRegistry& components, std::filesystem::path artDir)
    : settings_(settings), texts_(texts), components_(components), artDir_(std::move(artDir)) {}

SceneLoader::~SceneLoader() = default;

bool SceneLoader::IsObjectKey(std::string_view key) {
    return Among(kObjectKeys, key);
}

// Guards nest: when collecting, an inner one stores its problem and returns normally, so the step
// around it carries on and can still succeed. Just DataError is caught; other exceptions end the
// load in both modes. What a step changed before it failed is not undone.
bool SceneLoader::Guard(const std::function<void()>& step) {
    if (!collecting_) {
        step();
        return true;
    }
    try {
        step();
        return true;
    } catch (const DataError& e) {
        problems_.push_back(e);
        return false;
    }
}

void SceneLoader::CheckKeys(const JsonReader& r, const std::function<bool(const std::string&)>& known) {
    if (!r.Value().is_object()) r.Fail("must be an object");
    // Each unknown key has its own Guard, so a collecting load reports them all and still reads
    // the rest of the entry.
    for (auto& [key, value] : r.Value().items())
        if (!known(key)) Guard([&] { r.Fail("unknown key \"" + key + "\""); });
}

std::unique_ptr<Scene> SceneLoader::LoadFile(const std::filesystem::path& file) {
    // Load clears the list too, but it isn't reached when the file cannot be parsed.
    problems_.clear();
    nlohmann::json doc;
    if (!Guard([&] { doc = JsonReader::ParseFile(file); })) return std::make_unique<Scene>();
    return Load(doc, file.string());
}

std::unique_ptr<Scene> SceneLoader::Load(const nlohmann::json& doc, const std::string& file) {
    problems_.clear();
    operationUses_.clear();
    animatorUses_.clear();
    follows_.clear();
    placedBy_.clear();
    templateFiles_.clear();
    clipFiles_.clear();
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // The library is made anew for each load. For "assets/screens/menu.json" the folder is
    // "assets/screens", its parent is "assets", and the prefabs come from "assets/prefabs".
    prefabs_.emplace(folder.parent_path() / "prefabs");
    auto scene = std::make_unique<Scene>();
    JsonReader r(file, "screen", doc);
    if (!Guard([&] {
            CheckKeys(r, [](const std::string& key) { return Among(kSceneFileKeys, key); });
            scene->name = r.String("name");
            if (scene->name.empty()) r.Fail("needs a \"name\"");
        }))
        return scene;
    ReadFile(*scene, r, true);
    // Listed files come after the screen's own, and in the order listed, because a file's "parent"
    // must already be in the scene when that file is read.
    ReadListedFiles(*scene, r, folder);
    Guard([&] { ReadCamera(*scene, r); });
    // Has to come last: a clip or a followed object may be defined in a later file than the one
    // that uses it.
    CheckReferences(*scene, file);
    return scene;
}

void SceneLoader::ReadListedFiles(Scene& scene, const JsonReader& r, const std::filesystem::path& folder) {
    if (!r.Has("files")) return;
    JsonReader files = r.At("files");
    if (!files.Value().is_array()) {
        Guard([&] { files.Fail("must be a list of screen files"); });
        return;
    }
    for (size_t i = 0; i < files.Value().size(); ++i) {
        JsonReader entry = files.At(i);
        // One Guard for the whole file, so when collecting, a file that is missing or cannot be
        // parsed doesn't stop those after it.
        Guard([&] {
            if (!entry.Value().is_string()) entry.Fail("must be a file name");
            std::string name = entry.Value().get<std::string>();
            // Any ".." in the name is refused, even inside a longer word such as "a..b.json".
            if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
                entry.Fail("\"" + name + "\" must be a file inside the screens folder");
            std::filesystem::path listed = folder / name;
            if (!std::filesystem::is_regular_file(listed))
                entry.Fail("no screen file \"" + name + "\" in " + (folder.empty() ? "." : folder.string()));
            nlohmann::json doc = JsonReader::ParseFile(listed);
            JsonReader part(listed.string(), "screen", doc);
            CheckKeys(part, [](const std::string& key) { return Among(kListedFileKeys, key); });
            ReadFile(scene, part, false);
        });
    }
}

void SceneLoader::ReadFile(Scene& scene, const JsonReader& r, bool sceneFile) {
    // Set before anything is read, since ClipUsed and ReadRect store it with their notes and
    // Origin falls back on it.
    file_ = r.File();
    ReadNamed(r, "animations", "animation", clipFiles_,
              [&](const JsonReader& c, const std::string& name) { scene.AddClip(ReadClip(c, name)); });
    ReadNamed(r, "templates", "template", templateFiles_, [&](const JsonReader& t, const std::string& name) {
        // An empty parent path together with topLevel false is how ReadObject recognises the root
        // of a template.
        auto proto = ReadObject(t, "", false);
        proto->name = name;
        scene.AddTemplate(name, std::move(proto));
    });
    // A screen that lists files may leave its own "objects" out; a listed file must have them.
    if (r.Has("objects") && r.Value()["objects"].is_array())
        ReadObjects(scene, r);
    else if (!sceneFile || !r.Has("files"))
        Guard([&] { r.Fail("needs \"objects\", a list of top-level objects"); });
}

void SceneLoader::ReadNamed(const JsonReader& r, const char* key, const std::string& kind,
                            std::map<std::string, std::string>& files,
                            const std::function<void(const JsonReader&, const std::string&)>& read) {
    if (!r.Has(key)) return;
    if (!r.Value()[key].is_object()) {
        Guard([&] { r.At(key).Fail("must be an object of named " + kind + "s"); });
        return;
    }
    for (auto& [name, value] : r.Value()[key].items()) {
        JsonReader one(r.File(), kind + " \"" + name + "\"", value);
        Guard([&] {
            if (files.count(name))
                one.Fail("a second " + kind + " named \"" + name + "\"" + FirstIn(files[name], r.File()));
            read(one, name);
            // Noted after the read has succeeded, so an entry that failed doesn't claim the name
            // and a later one may still take it.
            files[name] = r.File();
        });
    }
}

void SceneLoader::ReadObjects(Scene& scene, const JsonReader& r) {
    SceneObject* parent = &scene.Root();
    std::string parentPath;
    // Without its parent none of the file's objects can be placed, so a bad path leaves them all
    // out when collecting.
    if (r.Has("parent") && !Guard([&] {
            parentPath = r.String("parent");
            parent = scene.Find(parentPath);
            if (parentPath.empty() || !parent)
                r.At("parent").Fail("no object at path \"" + parentPath + "\" in the files before this one");
        }))
        return;
    const auto& objects = r.Value()["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        JsonReader o(r.File(), "objects[" + std::to_string(i) + "]", objects[i]);
        Guard([&] {
            // Objects count as top level just when the file names no parent. With the parent
            // "Canvas/Box", an object "Icon" gets the path "Canvas/Box/Icon" and may not choose a
            // space.
            auto object = ReadObject(o, parentPath, parentPath.empty());
            std::string path = parentPath.empty() ? object->name : parentPath + "/" + object->name;
            // The check for a second name waits until the object is read, because the final name
            // is taken from the object that ReadObject returns.
            if (parent->Find(object->name)) {
                std::string first = FirstIn(Origin(path), r.File());
                if (parentPath.empty())
                    o.Fail("a second top-level object named \"" + object->name + "\"" + first);
                o.Fail("a second object named \"" + object->name + "\" under \"" + parentPath + "\"" + first);
            }
            // Children are not noted one by one; Origin finds their file through this entry.
            placedBy_[path] = r.File();
            parent->AddChild(std::move(object));
        });
    }
}

std::string SceneLoader::Origin(const std::string& path) const {
    // Drops one name at a time from the end: "Canvas/Box/Icon", then "Canvas/Box", then "Canvas".
    // The nearest noted ancestor wins, so an object that a listed file put under another file's
    // canvas is traced to the listed file. If even the first name is unknown, the file read last
    // is given.
    for (std::string at = path;; at = at.substr(0, at.rfind('/'))) {
        if (auto found = placedBy_.find(at); found != placedBy_.end()) return found->second;
        if (at.find('/') == std::string::npos) return file_;
    }
}

void SceneLoader::ReadCamera(Scene& scene, const JsonReader& r) {
    if (!r.Has("camera")) {
        // Without a "camera" entry the size comes from the settings, and the other camera values
        // stay as the Scene set them.
        scene.camera.orthographicSize = settings_.cameraSize;
        return;
    }
    JsonReader cam = r.At("camera");
    cam.ExpectKeys({"background", "size", "position", "minWidth"});
    scene.camera.minWidth = cam.Number("minWidth", 0);
    if (scene.camera.minWidth < 0) cam.At("minWidth").Fail("must not be negative");
    scene.camera.background = cam.ColorAt("background", scene.camera.background);
    scene.camera.orthographicSize = cam.Number("size", settings_.cameraSize);
    // A size of zero is refused, while a minWidth of zero is allowed and is the default.
    if (scene.camera.orthographicSize <= 0) cam.At("size").Fail("must be positive");
    scene.camera.position = cam.Vector("position", {0, 0});
}

std::string SceneLoader::Layer(const JsonReader& r, const char* key, const std::string& fallback) {
    std::string layer = r.String(key, fallback);
    // The fallback goes through the same check, so a reader's default layer must be defined in the
    // settings too.
    if (settings_.LayerIndex(layer) < 0) r.At(key).Fail("unknown sorting layer \"" + layer + "\"");
    return layer;
}

std::string SceneLoader::Image(const JsonReader& r, const char* key) {
    std::string image = r.String(key);
    // An empty name means no image: it is returned unchecked and not noted as used.
    if (image.empty()) return image;
    if (image.find("..") != std::string::npos || image.front() == '/')
        r.At(key).Fail("image \"" + image + "\" must be a file name inside the art folder");
    if (!artDir_.empty() && !std::filesystem::is_regular_file(artDir_ / image))
        r.At(key).Fail("image \"" + image + "\" does not exist in " + artDir_.string());
    // Noted after the checks, so a refused name doesn't show up in ImagesUsed.
    images_.insert(image);
    return image;
}

std::string SceneLoader::Operation(const JsonReader& r, const char* key) {
    std::string op = r.String(key);
    if (!op.empty()) NoteOperation(r.At(key), op);
    return op;
}

// Starts from the entry being read and moves to the prefab's file if the placing entry doesn't
// contain the name. If an entry places a prefab and sets the operation "Buy" itself, Mentions
// finds "Buy" there and the use stays at the placed object; without that override, Naming is asked
// where the prefab writes it. If it finds nothing, the use stays where it was read.
void SceneLoader::NoteOperation(const JsonReader& at, const std::string& operation) {
    OperationUse use{operation, at.File(), at.Entry()};
    // Only the innermost placement matters: an outer one's entry holds the
    // inner entry whole, and what its prefab brings is placed before the loader.
    if (!placements_.empty() && !Mentions(placements_.back().overrides, operation))
        if (auto source = prefabs_->Naming(placements_.back().prefab, operation)) {
            use.file = source->file;
            use.entry = source->entry;
        }
    operationUses_.push_back(std::move(use));
}

std::string SceneLoader::KeyedText(const JsonReader& r, const char* key) {
    std::string textKey = r.String(key);
    if (!texts_.Has(textKey)) r.At(key).Fail("no text has the key \"" + textKey + "\"");
    return texts_.Get(textKey);
}

void SceneLoader::ClipUsed(std::string entry, std::string clip) {
    // The file and object path are copied now, as both will have moved on to other objects by the
    // time the clips are checked.
    animatorUses_.push_back({file_, objectPath_, std::move(entry), std::move(clip)});
}

std::unique_ptr<SceneObject> SceneLoader::ReadObject(const JsonReader& r, const std::string& parentPath,
                                                     bool topLevel) {
    if (!r.Value().is_object()) r.Fail("must be an object");
    auto joined = [&](const std::string& name) {
        return parentPath.empty() ? name : parentPath + "/" + name;
    };
    // A placement is first resolved to plain object JSON, which then goes through this same
    // method. The placement stays on the stack during that inner read, so NoteOperation can tell
    // what the prefab brought in.
    if (r.Has("prefab")) {
        nlohmann::json placed =
            prefabs_->Place(r.Value(), r.File(), joined(PrefabLibrary::NameOf(r.Value())));
        placements_.push_back({r.Value()["prefab"].get<std::string>(), r.Value()});
        // The prefab's name is taken out of the overrides, or Mentions could mistake it for an
        // operation with the same name.
        placements_.back().overrides.erase("prefab");
        try {
            auto o = ReadObject(JsonReader(r.File(), r.Entry(), placed), parentPath, topLevel);
            placements_.pop_back();
            return o;
        } catch (...) {
            // Guard may store the error and read on; a placement left on the stack would then be
            // taken as the source of operations in later objects.
            placements_.pop_back();
            throw;
        }
    }
    std::string name = r.String("name");
    // A slash separates the names in a path, so an object with one in its name could not be found.
    if (name.empty() || name.find('/') != std::string::npos) r.Fail("needs a \"name\" without slashes");
    const std::string path = joined(name);
    // A template's own keys are named after the template, as in its file.
    const bool templateRoot = parentPath.empty() && !topLevel;
    JsonReader at(r.File(), templateRoot ? r.Entry() : "object \"" + path + "\"", r.Value());
    CheckKeys(at, [&](const std::string& key) { return IsObjectKey(key) || components_.Find(key); });
    auto o = std::make_unique<SceneObject>(name);
    // These plain values share one Guard: when collecting, the first bad one leaves those after it
    // at their defaults.
    Guard([&] {
        if (at.Has("space")) {
            if (!topLevel) at.At("space").Fail("only top-level objects choose a space");
            std::string space = at.String("space");
            if (space != "world" && space != "canvas") at.At("space").Fail("must be \"world\" or \"canvas\"");
            // Must be set before ReadRect, which tests for a canvas object.
            o->space = space == "canvas" ? Space::Canvas : Space::World;
        }
        o->activeSelf = at.Bool("active", true);
        o->position = at.Vector("position", {0, 0});
        o->scale = at.Vector("scale", {1, 1});
        o->rotation = at.Number("rotation", 0);
        o->size = at.Vector("size", {1, 1});
    });
    Guard([&] { ReadRect(at, *o, topLevel); });
    if (at.Has("values"))
        Guard([&] {
            if (!at.Value()["values"].is_object())
                at.At("values").Fail("must be an object of named tuning values");
            o->values = at.Value()["values"];
        });
    // Components are read in the registry's order, whatever the order of the keys in the file.
    // Each has its own Guard, so after a bad one the others are still read.
    for (const std::string& key : components_.Keys()) {
        if (!at.Has(key.c_str())) continue;
        // ClipUsed stores this path, so it has to be set before the component's reader runs.
        objectPath_ = path;
        Guard([&] { (*components_.Find(key))(*this, at.At(key.c_str()), *o); });
    }
    ReadChildren(at, *o, path);
    return o;
}

void SceneLoader::ReadRect(const JsonReader& at, SceneObject& o, bool topLevel) {
    if (!at.Has("rect")) {
        // A top-level canvas object gets a default rect when it names none. Other objects without
        // one stay so, and Scene lays them out from their size.
        if (topLevel && o.space == Space::Canvas) o.rect = RectLayout{};
        return;
    }
    JsonReader rr = at.At("rect");
    rr.ExpectKeys({"anchorMin", "anchorMax", "pivot", "position", "size", "follow"});
    RectLayout rect;
    rect.anchorMin = rr.Vector("anchorMin", rect.anchorMin);
    rect.anchorMax = rr.Vector("anchorMax", rect.anchorMax);
    rect.pivot = rr.Vector("pivot", rect.pivot);
    rect.position = rr.Vector("position", rect.position);
    // "size" inside a rect is added to the stretch between the anchors; the object's own "size" is
    // a separate value.
    rect.sizeDelta = rr.Vector("size", rect.sizeDelta);
    rect.follow = rr.String("follow");
    // The target is not looked up yet, because it may be in a part of the screen still to be read.
    if (!rect.follow.Empty()) follows_.push_back({file_, rr.Entry() + ".follow", rect.follow.Path()});
    // Stored once all values are read, so a bad one doesn't leave a half-read rect on the object.
    o.rect = rect;
}

void SceneLoader::ReadChildren(const JsonReader& at, SceneObject& o, const std::string& path) {
    if (!at.Has("children")) return;
    const auto& children = at.Value()["children"];
    if (!children.is_array()) {
        Guard([&] { at.At("children").Fail("must be a list of objects"); });
        return;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < children.size(); ++i) {
        JsonReader c = at.At("children").At(i);
        Guard([&] {
            auto child = ReadObject(c, path, false);
            // As in ReadObjects, the name is known after reading. When collecting, the first child
            // keeps the name and the second is dropped before it joins the tree.
            if (!names.insert(child->name).second)
                c.Fail("a second child named \"" + child->name + "\" (paths must be unique)");
            o.AddChild(std::move(child));
        });
    }
}

}  // namespace turfswap
