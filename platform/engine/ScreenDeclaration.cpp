/*
 * Checks a controller's declared bindings against a loaded scene and turns a mismatch into a
 * readable error. Problem does the check and returns text, which Locate throws as a DataError
 * carrying the screen's file and the object's path. LoadedScene must find the scene first.
 */
#include "platform/engine/ScreenDeclaration.h"

#include "platform/engine/DataError.h"
#include "platform/engine/Engine.h"

#include <cstdlib>
#include <memory>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace turfswap {

namespace {
std::string ScreenFile(Engine& engine, const std::string& screen) {
    return (engine.AssetsDir() / "screens" / (screen + ".json")).string();
}
}  // namespace

std::string ScreenDeclaration::TypeName(const std::type_info& type) {
    std::string name = type.name();
#if defined(__GNUG__)
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer releases it with free.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw type name is kept.
    if (status == 0 && readable) name = readable.get();
#endif
    // Cuts after the last "::", so "turfswap::Slider" becomes "Slider".
    size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string ScreenDeclaration::Problem(const Binding& binding, Scene& scene) const {
    const std::string bound = "; " + controller_ + " binds it as " + binding.type;
    SceneObject* o = scene.Find(binding.path);
    if (!o) return "no such object in screen \"" + screen_ + "\"" + bound;
    // An empty string means the binding fits; callers test for exactly that.
    if (binding.fits(*o)) return "";
    std::string has;
    // Dereferencing the component makes typeid report its actual class instead of Component.
    for (auto& c : o->Components()) has += (has.empty() ? "" : ", ") + TypeName(typeid(*c));
    return "has no " + binding.type + " (" + (has.empty() ? "it has no components" : "it has " + has) + ")" +
           bound;
}

void ScreenDeclaration::AddBinding(std::string path, std::string type,
                                   std::function<bool(const SceneObject&)> fits) {
    bindings_.push_back({std::move(path), std::move(type), std::move(fits)});
}

void ScreenDeclaration::AddOperation(std::string name, Caller caller) {
    operations_.push_back({std::move(name), caller});
}

Scene& ScreenDeclaration::LoadedScene(Engine& engine) const {
    for (auto& scene : engine.Scenes())
        if (scene->name == screen_) return *scene;
    throw DataError(ScreenFile(engine, screen_), "screen \"" + screen_ + "\"",
                    "is not loaded; " + controller_ + " binds objects in it");
}

SceneObject& ScreenDeclaration::Locate(Engine& engine, Scene& scene, const Binding& binding) const {
    std::string problem = Problem(binding, scene);
    if (!problem.empty())
        throw DataError(ScreenFile(engine, screen_), "object \"" + binding.path + "\"", problem);
    // Problem has already ruled out a missing object, so this look-up yields one to dereference.
    return *scene.Find(binding.path);
}

}  // namespace turfswap
