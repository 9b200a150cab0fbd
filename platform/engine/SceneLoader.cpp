#include "engine/SceneLoader.h"

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Dropdown.h"
#include "engine/ParticleEmitter.h"
#include "engine/RectMask.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/TextLabel.h"
#include "engine/TrailRenderer.h"

#include <algorithm>

namespace turfswap {

SceneLoader::SceneLoader(const EngineSettings& settings, const TextTable& texts, std::filesystem::path artDir)
    : settings_(settings), texts_(texts), artDir_(std::move(artDir)) {}

std::unique_ptr<Scene> SceneLoader::LoadFile(const std::filesystem::path& file) {
    return Load(JsonReader::ParseFile(file), file.string());
}

std::unique_ptr<Scene> SceneLoader::Load(const nlohmann::json& doc, const std::string& file) {
    JsonReader r(file, "screen", doc);
    r.ExpectKeys({"name", "camera", "animations", "templates", "objects"});
    auto scene = std::make_unique<Scene>();
    scene->name = r.String("name");
    if (scene->name.empty()) r.Fail("needs a \"name\"");
    if (r.Has("animations") && !doc["animations"].is_object())
        r.At("animations").Fail("must be an object of named clips");
    if (r.Has("animations"))
        for (auto& [name, value] : doc["animations"].items())
            scene->AddClip(ReadClip(JsonReader(file, "animation \"" + name + "\"", value), name));
    if (r.Has("templates")) {
        if (!doc["templates"].is_object()) r.At("templates").Fail("must be an object of named templates");
        for (auto& [name, value] : doc["templates"].items()) {
            JsonReader t(file, "template \"" + name + "\"", value);
            auto proto = ReadObject(t, "", false);
            proto->name = name;
            scene->AddTemplate(name, std::move(proto));
        }
    }
    if (!r.Has("objects") || !doc["objects"].is_array())
        r.Fail("needs \"objects\", a list of top-level objects");
    std::set<std::string> names;
    for (size_t i = 0; i < doc["objects"].size(); ++i) {
        JsonReader o(file, "objects[" + std::to_string(i) + "]", doc["objects"][i]);
        auto object = ReadObject(o, "", true);
        if (!names.insert(object->name).second)
            o.Fail("a second top-level object named \"" + object->name + "\"");
        scene->AddTopLevel(std::move(object));
    }
    if (r.Has("camera")) {
        JsonReader cam = r.At("camera");
        cam.ExpectKeys({"background", "size", "position", "minWidth"});
        scene->camera.minWidth = cam.Number("minWidth", 0);
        if (scene->camera.minWidth < 0) cam.At("minWidth").Fail("must not be negative");
        scene->camera.background = cam.Colour("background", scene->camera.background);
        scene->camera.orthographicSize = cam.Number("size", settings_.cameraSize);
        if (scene->camera.orthographicSize <= 0) cam.At("size").Fail("must be positive");
        scene->camera.position = cam.Vector("position", {0, 0});
    } else {
        scene->camera.orthographicSize = settings_.cameraSize;
    }
    CheckReferences(*scene, file);
    return scene;
}

std::string SceneLoader::Layer(const JsonReader& r, const char* key, const std::string& fallback) {
    std::string layer = r.String(key, fallback);
    if (settings_.LayerIndex(layer) < 0) r.At(key).Fail("unknown sorting layer \"" + layer + "\"");
    return layer;
}

std::string SceneLoader::Image(const JsonReader& r, const char* key) {
    std::string image = r.String(key);
    if (image.empty()) return image;
    if (image.find("..") != std::string::npos || image.front() == '/')
        r.At(key).Fail("image \"" + image + "\" must be a file name inside the art folder");
    if (!artDir_.empty() && !std::filesystem::is_regular_file(artDir_ / image))
        r.At(key).Fail("image \"" + image + "\" does not exist in " + artDir_.string());
    images_.insert(image);
    return image;
}

std::string SceneLoader::Operation(const JsonReader& r, const char* key) {
    std::string op = r.String(key);
    if (!op.empty()) operations_.insert(op);
    return op;
}

std::unique_ptr<SceneObject> SceneLoader::ReadObject(const JsonReader& r, const std::string& parentPath,
                                                     bool topLevel) {
    if (!r.Value().is_object()) r.Fail("must be an object");
    std::string name = r.String("name");
    if (name.empty() || name.find('/') != std::string::npos) r.Fail("needs a \"name\" without slashes");
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    JsonReader at(r.File(), "object \"" + path + "\"", r.Value());
    at.ExpectKeys({"name",   "space",     "active", "position", "scale",  "rotation", "size",     "rect",
                   "values", "sprite",    "text",   "button",   "slider", "input",    "dropdown", "scroll",
                   "mask",   "particles", "trail",  "animator", "sound",  "children"});
    auto o = std::make_unique<SceneObject>(name);
    if (at.Has("space")) {
        if (!topLevel) at.At("space").Fail("only top-level objects choose a space");
        std::string space = at.String("space");
        if (space != "world" && space != "canvas") at.At("space").Fail("must be \"world\" or \"canvas\"");
        o->space = space == "canvas" ? Space::Canvas : Space::World;
    }
    o->activeSelf = at.Bool("active", true);
    o->position = at.Vector("position", {0, 0});
    o->scale = at.Vector("scale", {1, 1});
    o->rotation = at.Number("rotation", 0);
    o->size = at.Vector("size", {1, 1});
    if (at.Has("rect")) {
        JsonReader rr = at.At("rect");
        rr.ExpectKeys({"anchorMin", "anchorMax", "pivot", "position", "size", "follow"});
        RectLayout rect;
        rect.anchorMin = rr.Vector("anchorMin", rect.anchorMin);
        rect.anchorMax = rr.Vector("anchorMax", rect.anchorMax);
        rect.pivot = rr.Vector("pivot", rect.pivot);
        rect.position = rr.Vector("position", rect.position);
        rect.sizeDelta = rr.Vector("size", rect.sizeDelta);
        rect.follow = rr.String("follow");
        if (!rect.follow.empty()) follows_.push_back({rr.Entry() + ".follow", rect.follow});
        o->rect = rect;
    } else if (topLevel && o->space == Space::Canvas) {
        o->rect = RectLayout{};
    }
    if (at.Has("values")) {
        if (!at.Value()["values"].is_object())
            at.At("values").Fail("must be an object of named tuning values");
        o->values = at.Value()["values"];
    }
    ReadComponents(at, *o, path);
    if (at.Has("children")) {
        const auto& children = at.Value()["children"];
        if (!children.is_array()) at.At("children").Fail("must be a list of objects");
        std::set<std::string> names;
        for (size_t i = 0; i < children.size(); ++i) {
            JsonReader c = at.At("children").At(i);
            auto child = ReadObject(c, path, false);
            if (!names.insert(child->name).second)
                c.Fail("a second child named \"" + child->name + "\" (paths must be unique)");
            o->AddChild(std::move(child));
        }
    }
    return o;
}

}  // namespace turfswap
